/*
 * Checks the mapping between Windows Greek code page bytes and wide characters, both for single
 * bytes and for whole strings, along with the page, line and column texts shown for a position.
 */
#include <gtest/gtest.h>

#include <string>

#include "text/cp1253_unicode.h"
#include "text/position.h"

TEST(Cp1253Unicode, EveryByteSurvivesTheRoundTripOneCharacterEach) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::wstring wide = Cp1253ToWide(all);
    // Each of the 256 bytes, NUL included, gives exactly one wide character and comes back
    // unchanged.
    ASSERT_EQ(wide.size(), 256u);
    EXPECT_EQ(WideToCp1253(wide), all);
}

TEST(Cp1253Unicode, MapsCharactersAsTheCodePageDoes) {
    struct Case {
        unsigned char byte;
        wchar_t ch;
    };
    // NUL and the bytes with no character of their own map to 0xF700 plus the byte, as the last
    // five cases show, which keeps them reversible.
    const Case cases[] = {
        {'A', L'A'},      {0x80, 0x20AC}, {0xA2, 0x0386}, {0xC1, 0x0391}, {0xD3, 0x03A3},
        {0xE1, 0x03B1},   {0xF2, 0x03C2}, {0xFE, 0x03CE}, {0xB1, 0x00B1}, {0xA0, 0x00A0},
        {0x00, 0xF700},   {0x81, 0xF781}, {0xD2, 0xF7D2}, {0xFF, 0xF7FF}, {0xAA, 0xF7AA},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1253ByteToChar(c.byte), c.ch) << int(c.byte);
        EXPECT_EQ(CharToCp1253Byte(c.ch), c.byte) << int(c.byte);
    }
}

TEST(Cp1253Unicode, CharactersOutsideTheCodePageBecomeOneQuestionMark) {
    // Each foreign character gives a single '?', the emoji included; 0xF741 does too, since byte
    // 0x41 already stands for 'A'.
    const std::wstring text = {L'a', 0x4E2D, L'b', 0x03AA - 0x100, static_cast<wchar_t>(0x1F600), 0xF741, L'c'};
    EXPECT_EQ(WideToCp1253(text), "a?b???c");
}

TEST(PositionTexts, PagesLinesAndColumns) {
    struct Case {
        long lines, x, y, perPage;
        const char *page, *line, *column;
    };
    // Twenty-one lines at ten per page make three pages, and y = 20 falls on page 3; the column is
    // x + 1 and is padded to three places until it needs more.
    const Case cases[] = {
        {1, 0, 0, 66, "Σελ.: 1 / 1", "Γρ.: 1 / 1", "Στ.:  1"},
        {66, 0, 65, 66, "Σελ.: 1 / 1", "Γρ.: 66 / 66", "Στ.:  1"},
        {67, 4, 66, 66, "Σελ.: 2 / 2", "Γρ.: 67 / 67", "Στ.:  5"},
        {67, 1233, 9, 10, "Σελ.: 1 / 7", "Γρ.: 10 / 67", "Στ.:1234"},
        {21, 99, 20, 10, "Σελ.: 3 / 3", "Γρ.: 21 / 21", "Στ.:100"},
    };
    for (const Case& c : cases) {
        const PositionTexts t = FormatPositionTexts(c.lines, c.x, c.y, c.perPage);
        EXPECT_EQ(t.page, c.page);
        EXPECT_EQ(t.line, c.line);
        EXPECT_EQ(t.column, c.column);
    }
}

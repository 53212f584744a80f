/*
 * Checks the two Greek code page conversions, DOS towards Windows and back, against expected byte
 * tables and hand-made cases. Each direction has a text form that runs up to the first NUL and a
 * counted form that takes a length, and the helpers wrap each form around a copy of a std::string.
 * The tests compare the exported tables cell by cell, check that low bytes pass through, check
 * that Greek letters round-trip, check NUL handling, and check that both forms agree on every
 * length.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/codepage.h"

namespace {

// Row: high digit 8 to F of the byte; column: low digit; cell: the result.
const unsigned char kExpectedDosToWindows[8][16] = {
    {0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0},
    {0xD1, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8},
    {0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF2, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8},
    {0x20, 0x20, 0x20, 0x7C, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x7C, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B},
    {0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2D, 0x2B, 0x2B},
    {0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0xF9, 0xDC, 0xDD, 0xDE, 0xFA, 0xDF, 0xFC, 0xFD, 0xFB, 0xFE, 0xA2, 0xB8, 0xB9, 0xBA, 0xBC, 0xBE},
    {0xBF, 0x20, 0x20, 0x20, 0xDA, 0xDB, 0x20, 0x7E, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
};

// Laid out like the table above but for the opposite direction: cell [row][col] is the expected
// result for byte 0x80 + row * 16 + col, so row 3, column 1 is byte 0xB1.
const unsigned char kExpectedWindowsToDos[8][16] = {
    {0x45, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0x20, 0x20, 0xEA, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0x20, 0xF7, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0xEB, 0xEC, 0xED, 0x20, 0xEE, 0x20, 0xEF, 0xF0},
    {0x20, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E},
    {0x8F, 0x90, 0x20, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0xF4, 0xF5, 0xE1, 0xE2, 0xE3, 0xE5},
    {0x20, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6},
    {0xA7, 0xA8, 0xAA, 0xA9, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xE0, 0xE4, 0xE8, 0xE6, 0xE7, 0xE9, 0x20},
};

// The string is taken by value so the conversion works in place on a copy; the text form relies on
// std::string keeping a NUL after its last character, so it stops at the end or at an earlier NUL.
std::string ToWindows(std::string s) {
    ConvertToWindowsGreek(&s[0]);
    return s;
}

std::string ToDos(std::string s) {
    ConvertToDosGreek(&s[0]);
    return s;
}

// Converts exactly s.size() bytes, embedded NULs included, so this can differ from ToWindows when
// the string holds a NUL.
std::string ToWindowsCounted(std::string s) {
    ConvertToWindowsGreek(&s[0], s.size());
    return s;
}

std::string ToDosCounted(std::string s) {
    ConvertToDosGreek(&s[0], s.size());
    return s;
}

// Byte(0) gives a string of length one holding a NUL, not an empty string.
std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

}  // namespace

TEST(CodePageTables, EveryHighByteMapsAsListed) {
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 16; ++col) {
            // Row 2, column 5 gives 0x80 + 32 + 5 = 0xA5, so the loops cover 0x80 to 0xFF once
            // each.
            const int b = 0x80 + row * 16 + col;
            const int toWin = kExpectedDosToWindows[row][col];
            const int toDos = kExpectedWindowsToDos[row][col];
            SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << b);
            // The exported tables start at 0x80, so they are indexed with b - 0x80 in the range 0
            // to 127.
            EXPECT_EQ(kDosToWindowsTable[b - 0x80], toWin);
            EXPECT_EQ(kWindowsToDosTable[b - 0x80], toDos);
            EXPECT_EQ(ToWindows(Byte(b)), Byte(toWin));
            EXPECT_EQ(ToDos(Byte(b)), Byte(toDos));
            EXPECT_EQ(ToWindowsCounted(Byte(b)), Byte(toWin));
            EXPECT_EQ(ToDosCounted(Byte(b)), Byte(toDos));
        }
    }
}

// Starts at 1 because a NUL ends the text form's input; the NUL is checked after the loop.
TEST(CodePageTables, BytesBelow0x80StayExceptTheTildeTowardsDos) {
    for (int b = 1; b < 0x80; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(ToWindows(Byte(b)), Byte(b));
        EXPECT_EQ(ToWindowsCounted(Byte(b)), Byte(b));
        EXPECT_EQ(ToDos(Byte(b)), b == '~' ? "\xF7" : Byte(b));
        EXPECT_EQ(ToDosCounted(Byte(b)), b == '~' ? "\xF7" : Byte(b));
    }
    // Only the counted form can be handed a NUL as data, and it must leave it as it is.
    EXPECT_EQ(ToWindowsCounted(Byte(0)), Byte(0));
    EXPECT_EQ(ToDosCounted(Byte(0)), Byte(0));
}

TEST(CodePageTables, GreekLettersSurviveTheRoundTrip) {
    std::string letters = "\xA2\xB8\xB9\xBA\xBC\xBE\xBF\xDA\xDB";
    for (int b = 0xC1; b <= 0xFE; ++b)
        if (b != 0xD2 && b != 0xE0) letters += Byte(b);  // 0xD2 unassigned, 0xE0 is ΰ
    for (char c : letters) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c)));
        const std::string dos = ToDos(std::string(1, c));
        // A letter's DOS form must be a high byte, so no letter falls back to a space or to ASCII,
        // and converting it back must give the letter again.
        EXPECT_GE(static_cast<unsigned char>(dos[0]), 0x80);
        EXPECT_EQ(ToWindows(dos), std::string(1, c));
    }
}

TEST(CodePageConversion, Rules) {
    struct Case {
        bool toDos;
        std::string in, out;
    };
    const Case cases[] = {
        {true, "Plain ASCII 0123 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}", "Plain ASCII 0123 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}"},
        {false, "Plain ASCII 0123 ~", "Plain ASCII 0123 ~"},
        {true, "a~b", "a\xF7" "b"},                           // tilde rule
        {false, "a\xF7" "b", "a~b"},                          // and back
        {true, "\xB1", "\xF7"},                               // ± comes back as ~
        {true, "\x80\x93\xA7\xA0", "E   "},                   // euro, quote, §, no-break space
        {false, "\xDA\xC4\xBF\xBA\xCD", "+-+|-"},             // box drawing
        {true, "+-+|-", "+-+|-"},                             // stays ASCII on the way back
        {false, "\xF1\xF8", "  "},                            // DOS ± and ° become spaces
        {false, "\xE1", "\xDC"},                              // α taken for DOS Greek: ά
        {true, "\xA2\xEB\xF6\xE1 \xF9\xEC\xDD\xE3\xE1 \xC0", "\xEA\xA2\xAD\x98 \xE0\xA3\xE2\x9A\x98  "},
        {false, "\xEA\xA2\xAD\x98 \xE0\xA3\xE2\x9A\x98  ", "\xA2\xEB\xF6\xE1 \xF9\xEC\xDD\xE3\xE1  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Both forms must give the same output for every case.
        EXPECT_EQ(c.toDos ? ToDos(c.in) : ToWindows(c.in), c.out);
        EXPECT_EQ(c.toDos ? ToDosCounted(c.in) : ToWindowsCounted(c.in), c.out);
    }
}

TEST(CodePageConversion, TextFormStopsAtNulCountedFormGoesOn) {
    // Six bytes with the terminator; the text form should convert only the two before the embedded
    // NUL.
    const char input[] = "\x80~\0\x80~";
    char text[sizeof input];
    std::memcpy(text, input, sizeof input);
    ConvertToDosGreek(text);
    // 0x80 becomes 'E' and '~' becomes 0xF7, then the NUL stops the text form, so the tail "\x80~"
    // is left untouched.
    EXPECT_EQ(std::string(text, 5), std::string("E\xF7\0\x80~", 5));
    ConvertToWindowsGreek(text);
    EXPECT_EQ(std::string(text, 5), std::string("\x45~\0\x80~", 5));

    // Five bytes, without the terminator, so the counted form converts both halves across the NUL.
    std::string counted(input, 5);
    ConvertToDosGreek(&counted[0], counted.size());
    EXPECT_EQ(counted, std::string("E\xF7\0E\xF7", 5));
    ConvertToWindowsGreek(&counted[0], counted.size());
    EXPECT_EQ(counted, std::string("E~\0E~", 5));
}

TEST(CodePageConversion, CountedFormAgreesWithTextFormOnEveryLength) {
    // The counted form works in blocks; every length and tail must agree.
    std::string all;
    // Leaves out NUL so that the text form covers the whole of each part.
    for (int b = 1; b < 256; ++b) all += Byte(b);
    for (std::size_t len = 0; len <= all.size(); len += 1) {
        // Each part is a tail of the bytes, so every part ends at 0xFF; for example, len 3 gives
        // 0xFD 0xFE 0xFF, and len 0 gives an empty string.
        const std::string part = all.substr(all.size() - len);
        ASSERT_EQ(ToDosCounted(part), ToDos(part)) << len;
        ASSERT_EQ(ToWindowsCounted(part), ToWindows(part)) << len;
    }
}

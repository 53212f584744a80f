#include <gtest/gtest.h>

#include <string>

#include "text/cp1253_unicode.h"
#include "text/cp1253_utf8.h"

namespace {

// The reference: each byte through the control's character table, then the
// character's UTF-8 form written out by hand.
std::string Utf8Of(wchar_t ch) {
    const auto c = static_cast<unsigned long>(ch);
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

}  // namespace

TEST(Cp1253Utf8, EveryByteValueGoesOverAndBackExactly) {
    std::string all, expected;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
        expected += Utf8Of(Cp1253ByteToChar(static_cast<unsigned char>(b)));
    }
    const std::string utf8 = Cp1253ToUtf8(all);
    EXPECT_EQ(utf8, expected);
    EXPECT_EQ(Utf8ToCp1253(utf8), all);
}

// The converters take eight ASCII bytes at a time and every other byte or
// sequence alone: each byte value, and each multi-byte sequence, goes at
// every place around a word's edges, in both directions.
TEST(Cp1253Utf8, EveryByteAtEveryPlaceAroundWordEdges) {
    for (int b = 0; b < 256; ++b) {
        const std::string expectedChar = Utf8Of(Cp1253ByteToChar(static_cast<unsigned char>(b)));
        for (std::size_t at = 0; at <= 17; ++at) {
            for (std::size_t total : {at + 1, at + 9, std::size_t{26}}) {
                if (total <= at) continue;
                std::string bytes(total, 'a');
                bytes[at] = static_cast<char>(b);
                std::string utf8 = std::string(at, 'a') + expectedChar + std::string(total - at - 1, 'a');
                ASSERT_EQ(Cp1253ToUtf8(bytes), utf8) << "byte " << b << " at " << at << " of " << total;
                ASSERT_EQ(Utf8ToCp1253(utf8), bytes) << "byte " << b << " at " << at << " of " << total;
            }
        }
    }
}

// Longer texts are decoded in four parts side by side, cut at character
// starts, with eight ASCII bytes of every part at once when all four have
// them: each byte value goes at every place of texts long enough for that,
// around the cuts and the ends, in Latin and in mixed Greek surroundings.
TEST(Cp1253Utf8, EveryByteAtEveryPlaceOfLongerTexts) {
    std::string mixed;
    for (int i = 0; mixed.size() < 83; ++i) mixed += i % 3 == 2 ? "ab " : "\xE1\xE2\xE3\xE4 ";
    mixed.resize(83);
    for (const std::string& background : {std::string(70, 'a'), std::string(129, 'q'), mixed}) {
        for (int b = 0; b < 256; ++b) {
            for (std::size_t at = 0; at < background.size(); ++at) {
                std::string bytes = background;
                bytes[at] = static_cast<char>(b);
                std::string utf8;
                for (char c : bytes) utf8 += Utf8Of(Cp1253ByteToChar(static_cast<unsigned char>(c)));
                ASSERT_EQ(Cp1253ToUtf8(bytes), utf8) << "byte " << b << " at " << at << " of " << bytes.size();
                ASSERT_EQ(Utf8ToCp1253(utf8), bytes) << "byte " << b << " at " << at << " of " << bytes.size();
            }
        }
    }
}

TEST(Cp1253Utf8, RunsOfMultiByteCharactersAndAsciiTogether) {
    // Greek text with NUL, undefined bytes and the euro sign between runs of
    // Latin letters of every length from 0 to 17.
    std::string bytes;
    for (int run = 0; run <= 17; ++run) {
        bytes += std::string(static_cast<std::size_t>(run), 'x');
        bytes += std::string("\xE1\xE2\x00\x81\x80\xFF", 6);
    }
    std::string utf8;
    for (char c : bytes) utf8 += Utf8Of(Cp1253ByteToChar(static_cast<unsigned char>(c)));
    EXPECT_EQ(Cp1253ToUtf8(bytes), utf8);
    EXPECT_EQ(Utf8ToCp1253(utf8), bytes);
}

TEST(Cp1253Utf8, DecodingIntoAStringReplacesWhatItHeld) {
    for (const std::string& before : {std::string(), std::string("long text already there"), std::string(3, 'z')}) {
        std::string out = before;
        Utf8ToCp1253("\xCE\xB1" "bc", out);
        EXPECT_EQ(out, "\xE1" "bc") << before;
    }
}

TEST(Cp1253Utf8, AppendKeepsWhatWasThere) {
    std::string out = "αβ";
    AppendCp1253AsUtf8("\xE3\x00\xFF", 3, out);
    EXPECT_EQ(out, "αβγ\xEF\x9C\x80\xEF\x9F\xBF");
}

TEST(Cp1253Utf8, ForeignAndBrokenInputBecomesQuestionMarks) {
    struct Case {
        std::string utf8;
        std::string bytes;
    };
    const Case cases[] = {
        {"a\xE4\xB8\xAD" "b", "a?b"},          // a CJK character
        {"\xF0\x9F\x98\x80", "?"},             // an emoji: one character, one byte
        {"\xCE", "?"},                         // cut short
        {"\xCE" "a", "?a"},                    // a lead byte without its tail
        {"\x80x", "?x"},                       // a stray continuation byte
        {"\xC0\x80", "??"},                    // an overlong form
        {"\xCE\xB1\xF0\x9F", "\xE1??"},          // a four-byte form cut short
        {"\xCE\xB1\xCF\x89", "\xE1\xF9"},      // α ω
    };
    // Alone, and after Latin letters that put it at each place of a word.
    for (const Case& c : cases) {
        for (std::size_t run = 0; run <= 9; ++run) {
            const std::string pad(run, 'x');
            EXPECT_EQ(Utf8ToCp1253(pad + c.utf8 + pad), pad + c.bytes + pad) << c.utf8 << " after " << run;
        }
    }
    // At every place of a longer text (decoded in parts side by side), in
    // Latin and in Greek surroundings: a broken sequence in any part, or
    // across a cut, still gives the byte-by-byte result for the whole text.
    for (const Case& c : cases) {
        for (const std::string& letter : {std::string("x"), std::string("\xCE\xB1")}) {  // x, α
            const std::string letterByte = letter == "x" ? "x" : "\xE1";
            for (std::size_t before = 0; before <= 70; ++before) {
                std::string utf8, bytes;
                for (std::size_t i = 0; i < before; ++i) utf8 += letter, bytes += letterByte;
                utf8 += c.utf8;
                bytes += c.bytes;
                for (std::size_t i = before; i < 70; ++i) utf8 += letter, bytes += letterByte;
                EXPECT_EQ(Utf8ToCp1253(utf8), bytes) << c.utf8 << " after " << before << " letters";
            }
        }
    }
}

TEST(Cp1253Utf8, LineEndsFromOutsideBecomeLf) {
    struct Case {
        std::string in, out;
        bool changed;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", "a\nb\n", true}, {"a\rb\r", "a\nb\n", true}, {"a\r\r\nb", "a\n\nb", true},
        {"\r\n\r", "\n\n", true},       {"a\nb", "a\nb", false},     {"", "", false},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        EXPECT_EQ(NormaliseLineEndsToLf(text), c.changed) << c.in;
        EXPECT_EQ(text, c.out);
    }
}

/*
 * Checks the byte-exact search and replace functions on plain ASCII, Windows Greek bytes, NUL and
 * 0xFF bytes. FindText searches from a start offset and returns kNotFound on a miss.
 * FindNextOffset takes the last result, a hit offset or -1 after a miss, and searches again from
 * the start that FindNextStart derives from it. So a Find next sequence is a chain in which each
 * call's output is the next call's input. ReplaceFirst and ReplaceAll return new strings and are
 * applied repeatedly to their own results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/search.h"

namespace {

// Windows Greek bytes of the letters used below.
const std::string kAlphaUpper = "\xC1";        // Α
// Lower and upper alpha differ only by case, so a match between them would mean case folding.
const std::string kAlphaLower = "\xE1";        // α
const std::string kAlphaUpperTonos = "\xA2";   // Ά

}  // namespace

// Find, then Find next repeatedly: the offsets that the last-hit value takes.
TEST(Search, FindThenFindNextSequences) {
    // Each row is one chain: firstFind feeds the first Find next, and each result feeds the one
    // after it.
    struct Case {
        const char* name;
        std::string text, pattern;
        std::int32_t firstFind;           // Find: search from offset 0
        std::vector<std::int32_t> nexts;  // each Find next in turn
    };
    // For "abcabc" with "bc": the hit at 1 resumes at 1+2=3 and finds 4; 6 finds nothing; the miss
    // resumes at 2-1=1 and finds 1 again.
    const Case cases[] = {
        // Hits never overlap; after a miss the search starts at length - 1.
        {"abcabc", "abcabc", "bc", 1, {4, -1, 1, 4}},
        {"miss skips offset 0", "abcX", "abc", 0, {-1, -1, -1}},
        {"one byte restarts at top", "xax", "x", 0, {2, -1, 0}},
        {"non-overlapping", "aaaa", "aa", 0, {2, -1, 1, -1}},
        {"upper alpha only", kAlphaLower + kAlphaUpperTonos + kAlphaUpper + "b", kAlphaUpper, 2, {-1, 2}},
        {"lower alpha absent", kAlphaUpper + kAlphaUpperTonos, kAlphaLower, -1, {-1}},
        {"empty document", "", "a", -1, {-1, -1}},
        {"pattern longer than text", "ab", "abc", -1, {-1}},
        {"NUL and high bytes are ordinary", std::string("a\0\xFF" "b\0\xFF", 6), std::string("\0\xFF", 2), 1, {4, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t hit = FindText(c.text, c.pattern, 0);
        // kNotFound becomes -1 here, the value FindNextOffset reads as "last search missed".
        std::int32_t found = hit == kNotFound ? -1 : static_cast<std::int32_t>(hit);
        EXPECT_EQ(found, c.firstFind);
        for (std::size_t i = 0; i < c.nexts.size(); ++i) {
            found = FindNextOffset(c.text, c.pattern, found);
            EXPECT_EQ(found, c.nexts[i]) << "Find next #" << i + 1;
        }
    }
}

TEST(Search, StartOffsetsAtAndBeyondTheEnd) {
    EXPECT_EQ(FindText("abc", "c", 2), 2u);
    EXPECT_EQ(FindText("abc", "c", 3), kNotFound);
    EXPECT_EQ(FindText("abc", "c", 4), kNotFound);
    EXPECT_EQ(FindText("abc", "bc", 2), kNotFound);
    // An empty pattern never matches, even at offset 0.
    EXPECT_EQ(FindText("abc", "", 0), kNotFound);
    // After a miss the search resumes at pattern length minus 1. After a hit it resumes at hit
    // plus length: 4+2=6.
    EXPECT_EQ(FindNextStart(-1, 1), 0u);
    EXPECT_EQ(FindNextStart(-1, 3), 2u);
    EXPECT_EQ(FindNextStart(4, 2), 6u);
    // Hits far into a large text keep their exact offsets.
    std::string big(3'000'000, 'x');
    // The hit sits 10 bytes from the end, so any narrowing of the offset would show.
    big.replace(2'999'990, 3, "abc");
    EXPECT_EQ(FindNextOffset(big, "abc", -1), 2'999'990);
}

TEST(Search, ReplaceFirstAndReplaceAll) {
    enum Op { First, All };
    struct Case {
        const char* name;
        Op op;
        int times;  // the command repeated on its own result
        std::string text, pattern, replacement, expected;
    };
    // ReplaceFirst always hits the first match, which may be text it inserted earlier: "abaa"
    // becomes "abbaa". ReplaceAll scans left to right, skips what it inserted and never overlaps.
    const Case cases[] = {
        {"all: inserted text is not rescanned", All, 1, "aaa", "a", "aa", "aaaaaa"},
        {"next replacement: always the first a", First, 1, "aaa", "a", "ab", "abaa"},
        {"next replacement twice", First, 2, "aaa", "a", "ab", "abbaa"},
        {"next replacement three times", First, 3, "aaa", "a", "ab", "abbbaa"},
        {"first: none leaves the text", First, 1, "abc", "x", "y", "abc"},
        {"all: none leaves the text", All, 1, "abc", "x", "y", "abc"},
        {"all: left to right without overlap", All, 1, "aaaaa", "aa", "b", "bba"},
        {"all: shrinking", All, 1, "xabxabx", "ab", "-", "x-x-x"},
        {"all: growing, at both ends", All, 1, "abXab", "ab", "1234", "1234X1234"},
        {"all: whole text", All, 1, "abc", "abc", "z", "z"},
        {"first: Greek bytes exactly", First, 1, kAlphaLower + kAlphaUpper + kAlphaUpper, kAlphaUpper,
         kAlphaUpperTonos, kAlphaLower + kAlphaUpperTonos + kAlphaUpper},
        {"all: accents and case differ", All, 1, kAlphaLower + kAlphaUpperTonos + kAlphaUpper, kAlphaUpper, "A",
         kAlphaLower + kAlphaUpperTonos + "A"},
        {"all: empty document", All, 1, "", "a", "b", ""},
        {"first: empty document", First, 1, "", "a", "b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        for (int i = 0; i < c.times; ++i)
            text = c.op == First ? ReplaceFirst(text, c.pattern, c.replacement)
                                 : ReplaceAll(text, c.pattern, c.replacement);
        EXPECT_EQ(text, c.expected);
    }
}

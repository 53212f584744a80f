/*
 * Checks ParsePageLength against a table: only plain digits from 1 to 500 give a number, with
 * blanks around them and leading zeros allowed. Signs, inner spaces, overflow and non-ASCII bytes
 * give none.
 */
#include <gtest/gtest.h>

#include "print/page_length.h"

TEST(ParsePageLength, OneToFiveHundredTypedAsDigits) {
    const struct {
        const char* typed;
        std::optional<int> result;
    } cases[] = {
        {"1", 1},        {"500", 500},     {"66", 66},          {" 72\t", 72},       {"007", 7},
        {"0", {}},       {"501", {}},      {"abc", {}},         {"", {}},            {"  ", {}},
        {"-5", {}},      {"+5", {}},       {"12x", {}},         {"1 2", {}},         {"99999999999999999999", {}},
        {"\xCE\xB1", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParsePageLength(c.typed), c.result) << '"' << c.typed << '"';
}

/*
 * Turns the typed page length into a number from 1 to kMaxPageLength, refusing anything but
 * decimal digits with blanks around them.
 */
#include "print/page_length.h"

namespace {
constexpr int kMaxPageLength = 500;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

std::optional<int> ParsePageLength(const std::string& typed) {
    std::size_t begin = 0, end = typed.size();
    while (begin < end && IsBlank(typed[begin])) ++begin;
    while (end > begin && IsBlank(typed[end - 1])) --end;
    if (begin == end) return std::nullopt;
    int value = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (typed[i] < '0' || typed[i] > '9') return std::nullopt;
        value = value * 10 + (typed[i] - '0');
        // Each step leaves value at most 500, so the largest product is 500*10+9 and int cannot
        // overflow; "0012" still gives 12.
        if (value > kMaxPageLength) return std::nullopt;  // also keeps it from overflowing
    }
    if (value < 1) return std::nullopt;
    return value;
}

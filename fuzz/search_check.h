// The property the search fuzz target checks, shared with the unit test
// that replays the seed corpus: finding and replacing give what a plain
// scan with std::string::find gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "search/search.h"

// The first byte is the pattern's length (0-15), the second the
// replacement's (0-15), the third where the search begins; then come the
// pattern, the replacement and the text. Returns an empty text when the
// property holds, otherwise what went wrong.
inline std::string CheckSearchReplace(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return {};
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 3;
    const std::string_view pattern = input.substr(at, data[0] % 16);
    at += pattern.size();
    const std::string_view replacement = input.substr(at, data[1] % 16);
    at += replacement.size();
    const std::string text(input.substr(at));
    const std::size_t from = data[2] % (text.size() + 2);

    const std::string p(pattern), r(replacement);
    const std::size_t expected = p.empty() ? std::string::npos : text.find(p, from);
    if (FindText(text, pattern, from) != expected) return "FindText differs from a plain scan";
    const std::int32_t offset = FindOffset(text, pattern, from);
    if (offset != (expected == std::string::npos ? -1 : static_cast<std::int32_t>(expected)))
        return "FindOffset differs from a plain scan";
    if (offset >= 0) {
        const std::size_t next = text.find(p, expected + p.size());
        const std::int32_t nextOffset = FindNextOffset(text, pattern, offset);
        if (nextOffset != (next == std::string::npos ? -1 : static_cast<std::int32_t>(next)))
            return "Find next does not go on right behind the hit";
    }

    std::string first = text, all;
    std::size_t done = 0;
    if (!p.empty()) {
        const std::size_t hit = text.find(p);
        if (hit != std::string::npos) first.replace(hit, p.size(), r);
        for (std::size_t h = text.find(p); h != std::string::npos; h = text.find(p, h + p.size())) {
            all.append(text, done, h - done);
            all += r;
            done = h + p.size();
        }
    }
    all.append(text, done, std::string::npos);
    if (ReplaceFirst(text, pattern, replacement) != first) return "ReplaceFirst differs from a plain scan";
    if (ReplaceAll(text, pattern, replacement) != all) return "ReplaceAll differs from a plain scan";
    return {};
}

/*
 * Implements the byte searches declared in search.h. FindText is the one scanner: the offset
 * helpers and both replace functions reach the text through it, so its rules on empty patterns and
 * out-of-range starts hold for them too. ReplaceAll counts hits first only when the result can
 * grow, then fills one reserved buffer left to right.
 */
#include "search/search.h"

#include <cstring>
#include <limits>

#include "text/large_buffer.h"

std::size_t FindText(std::string_view text, std::string_view pattern, std::size_t from) {
    // The length check subtracts only after from <= size is known, so from plus the pattern size
    // cannot overflow; text 5, from 3 and pattern 3 give 3 > 2, so there is no hit.
    if (pattern.empty() || from > text.size() || pattern.size() > text.size() - from) return kNotFound;
    const char* begin = text.data() + from;
    const std::size_t rest = text.size() - from;
    const void* hit = pattern.size() == 1 ? std::memchr(begin, pattern[0], rest)
                                          : memmem(begin, rest, pattern.data(), pattern.size());
    // The offset is measured from text.data(), not from begin, so a hit is reported in whole-text
    // positions whatever from was.
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : kNotFound;
}

std::size_t FindNextStart(std::int32_t foundPos, std::size_t searchLength) {
    // The sum is widened to long long so -1 plus a length cannot wrap. For example, foundPos -1
    // with length 4 gives 3, and the only negative sum, -1 with length 0, clamps to 0.
    const long long start = static_cast<long long>(foundPos) + static_cast<long long>(searchLength);
    return start < 0 ? 0 : static_cast<std::size_t>(start);
}

std::int32_t FindOffset(std::string_view text, std::string_view pattern, std::size_t from) {
    const std::size_t hit = FindText(text, pattern, from);
    // Offsets above INT32_MAX are reported as misses, because callers keep the result in an int32
    // where -1 means none.
    if (hit == kNotFound || hit > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return -1;
    return static_cast<std::int32_t>(hit);
}

std::int32_t FindNextOffset(std::string_view text, std::string_view pattern, std::int32_t foundPos) {
    // Starting right behind the last hit means hits never overlap: aa in aaaa is found at 0, then
    // at 2.
    return FindOffset(text, pattern, FindNextStart(foundPos, pattern.size()));
}

std::string ReplaceFirst(std::string_view text, std::string_view pattern, std::string_view replacement) {
    const std::size_t hit = FindText(text, pattern, 0);
    // With no hit, which includes an empty pattern rejected by FindText, the text comes back as a
    // copy.
    if (hit == kNotFound) return std::string(text);
    std::string out;
    // This is the exact final size, since one occurrence is swapped. It is reached only after a
    // hit, so text.size() >= pattern.size() and the subtraction cannot wrap.
    out.reserve(text.size() - pattern.size() + replacement.size());
    out.append(text.data(), hit);
    out.append(replacement);
    out.append(text.substr(hit + pattern.size()));
    return out;
}

std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement) {
    if (pattern.empty()) return std::string(text);
    // One buffer of the final size (or of the text's size when the result
    // can only shrink), filled left to right: nothing is moved or rescanned.
    std::size_t capacity = text.size();
    // The hits are counted only when the result grows; otherwise the text's size already bounds
    // the result and one scan is enough.
    if (replacement.size() > pattern.size()) {
        std::size_t count = 0;
        for (std::size_t at = FindText(text, pattern, 0); at != kNotFound;
             at = FindText(text, pattern, at + pattern.size()))
            ++count;
        capacity += count * (replacement.size() - pattern.size());
    }
    std::string out;
    out.reserve(capacity);
    // The reservation covers every append below, so the buffer passed here is the one that gets
    // filled.
    AdviseHugePages(out.data(), capacity);
    std::size_t done = 0;
    for (std::size_t at = FindText(text, pattern, 0); at != kNotFound;
         at = FindText(text, pattern, at + pattern.size())) {
        // done is the first byte of the original text not yet copied; this appends the gap between
        // the previous hit's end and this hit.
        out.append(text.substr(done, at - done));
        out.append(replacement);
        done = at + pattern.size();
    }
    out.append(text.substr(done));
    return out;
}

// Searching and replacing in the document text: exact byte comparison on
// Windows Greek byte strings, offsets counted in bytes (one byte is one
// position of the editor control).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr std::size_t kNotFound = std::string_view::npos;

// The leftmost occurrence of `pattern` that begins at or after `from`;
// kNotFound when there is none, when `from` lies beyond the end of the text,
// or when the pattern is empty.
std::size_t FindText(std::string_view text, std::string_view pattern, std::size_t from);

// Where Find next begins: just behind the last hit. After a miss
// (`foundPos` -1) that is the length of the search text minus 1.
std::size_t FindNextStart(std::int32_t foundPos, std::size_t searchLength);

// The search as the commands keep it: the hit's offset, or -1 for a miss
// (also for a hit that an int32 offset cannot hold).
std::int32_t FindOffset(std::string_view text, std::string_view pattern, std::size_t from);

// Find next as a whole: the new last-hit offset from the old one.
std::int32_t FindNextOffset(std::string_view text, std::string_view pattern, std::int32_t foundPos);

// The text with its first occurrence of `pattern` replaced; unchanged when
// there is none.
std::string ReplaceFirst(std::string_view text, std::string_view pattern, std::string_view replacement);

// The text with every occurrence replaced, left to right, each scan going
// on right behind the occurrence in the original text (the inserted text is
// never scanned). Linear: the result is built once.
std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement);

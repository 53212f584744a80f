// The two Greek code pages of the template files and the editor:
// DOS Greek (code page 737) and Windows Greek (code page 1253).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Entry i is the replacement of byte 0x80 + i. The high byte is always 0.
extern const std::array<std::uint16_t, 128> kDosToWindowsTable;
extern const std::array<std::uint16_t, 128> kWindowsToDosTable;

// In place, up to (not including) the terminating NUL.
void ConvertToWindowsGreek(char* text);
void ConvertToDosGreek(char* text);

// The same conversions over a counted range; a NUL is an ordinary byte here.
void ConvertToWindowsGreek(char* data, std::size_t size);
void ConvertToDosGreek(char* data, std::size_t size);

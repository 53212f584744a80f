// The documents the benchmarks work on: template-like lines of Greek and
// Latin words, amounts and fields, 60 to 90 characters each. The same size
// and shape always give the same bytes.
#pragma once

#include <cstddef>
#include <string>

struct DocumentShape {
    bool dosGreek = false;  // DOS Greek (code page 737) instead of Windows Greek (1253)
    bool crlf = false;      // CR LF line ends instead of LF
    bool frames = false;    // DOS report frames: box-drawing rules and borders (DOS Greek only)
    // One `target` at the start of every block of `targetEvery` bytes (none
    // when 0); words that hold the target are then left out, so these are
    // its only occurrences.
    std::string target;
    std::size_t targetEvery = 0;
};

// Exactly `size` bytes, ending with a line end (cut short when the size
// leaves no room for a whole one).
std::string MakeDocument(std::size_t size, const DocumentShape& shape = {});

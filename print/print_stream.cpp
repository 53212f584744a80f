#include "print/print_stream.h"

#include <algorithm>

#include "text/text_file.h"

std::string PrintedText(const std::string& text, long from, long to) {
    if (from == to) return text;
    const long size = static_cast<long>(text.size());
    long low = std::min(from, to);
    long high = std::max(from, to);
    low = std::clamp(low, 0L, size);
    high = std::clamp(high, 0L, size);
    return text.substr(static_cast<std::size_t>(low), static_cast<std::size_t>(high - low));
}

std::string PrintStream(const std::string& text, bool toDosGreek, bool feedLastPage) {
    // Printer lines are the lines of a Windows-type file: CR LF after every
    // line, the last one included, and no extra empty line.
    std::string out = EncodeFileText(text, FILETYPE_WINDOWS, toDosGreek);
    if (feedLastPage) out += '\f';
    return out;
}

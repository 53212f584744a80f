#include "print/print_stream.h"

#include <algorithm>

#include "text/codepage.h"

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
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 3);
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t end = text.find('\n', offset);
        if (end == std::string::npos) end = text.size();
        out.append(text, offset, end - offset);
        out += "\r\n";
        offset = end + 1;
    }
    // CR and LF are below 0x80 and not "~", so converting the whole stream
    // is the same as converting every line with its line end.
    if (toDosGreek && !out.empty()) ConvertToDosGreek(&out[0], out.size());
    if (feedLastPage) out += '\f';
    return out;
}

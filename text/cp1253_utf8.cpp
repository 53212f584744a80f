#include "text/cp1253_utf8.h"

#include <array>
#include <cstring>

#include "text/cp1253_unicode.h"

namespace {

// Each byte's UTF-8 sequence (1 to 3 bytes) and its length.
struct Utf8Table {
    std::array<std::array<char, 3>, 256> bytes{};
    std::array<unsigned char, 256> size{};

    Utf8Table() {
        for (int b = 0; b < 256; ++b) {
            const auto ch = static_cast<unsigned long>(Cp1253ByteToChar(static_cast<unsigned char>(b)));
            auto& seq = bytes[b];
            if (ch < 0x80) {
                seq[0] = static_cast<char>(ch);
                size[b] = 1;
            } else if (ch < 0x800) {
                seq[0] = static_cast<char>(0xC0 | (ch >> 6));
                seq[1] = static_cast<char>(0x80 | (ch & 0x3F));
                size[b] = 2;
            } else {
                seq[0] = static_cast<char>(0xE0 | (ch >> 12));
                seq[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
                seq[2] = static_cast<char>(0x80 | (ch & 0x3F));
                size[b] = 3;
            }
        }
    }
};

const Utf8Table& Table() {
    static const Utf8Table table;
    return table;
}

}  // namespace

void AppendCp1253AsUtf8(const char* bytes, std::size_t size, std::string& out) {
    const Utf8Table& t = Table();
    std::size_t needed = 0;
    for (std::size_t i = 0; i < size; ++i) needed += t.size[static_cast<unsigned char>(bytes[i])];
    const std::size_t at = out.size();
    // Every row is copied whole (3 bytes) and the pointer moves by its
    // length: two bytes of slack at the end, cut off afterwards.
    out.resize(at + needed + 2);
    char* dst = out.data() + at;
    for (std::size_t i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::memcpy(dst, t.bytes[b].data(), 3);
        dst += t.size[b];
    }
    out.resize(at + needed);
}

std::string Cp1253ToUtf8(std::string_view bytes) {
    std::string out;
    AppendCp1253AsUtf8(bytes.data(), bytes.size(), out);
    return out;
}

std::string Utf8ToCp1253(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++p;
            continue;
        }
        int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
        if (lead >= 0xF8) extra = -1;
        unsigned long code = extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
        bool valid = extra > 0 && end - p > extra;
        for (int k = 1; valid && k <= extra; ++k) {
            if ((p[k] & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (p[k] & 0x3F);
        }
        if (!valid) {
            out.push_back('?');
            ++p;
            continue;
        }
        out.push_back(static_cast<char>(code < 0x10000 ? CharToCp1253Byte(static_cast<wchar_t>(code)) : '?'));
        p += extra + 1;
    }
    return out;
}

bool NormaliseLineEndsToLf(std::string& text) {
    if (text.find('\r') == std::string::npos) return false;
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            text[out++] = '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            text[out++] = text[i];
        }
    }
    text.resize(out);
    return true;
}

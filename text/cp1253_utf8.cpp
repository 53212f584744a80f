#include "text/cp1253_utf8.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/cp1253_unicode.h"
#include "text/large_buffer.h"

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

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Eight bytes at `p` are all ASCII.
inline bool AsciiWord(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return (w & kHighBits) == 0;
}

// Eight bytes at `p` are ASCII that stays itself: no NUL (which becomes a
// private-use character) among them.
inline bool PlainAsciiWord(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    const std::uint64_t zero = (w - 0x0101010101010101ull) & ~w & kHighBits;
    return ((w & kHighBits) | zero) == 0;
}

// The characters U+0080 to U+07FF (two UTF-8 bytes) to their byte; '?' for
// one the code page does not hold.
struct TwoByteTable {
    std::array<char, 0x800> byte{};
    TwoByteTable() {
        for (unsigned code = 0; code < 0x800; ++code)
            byte[code] = static_cast<char>(CharToCp1253Byte(static_cast<wchar_t>(code)));
    }
};

const TwoByteTable& TwoBytes() {
    static const TwoByteTable table;
    return table;
}

// Byte by byte, for text that holds a broken sequence.
void Utf8ToCp1253Checked(std::string_view utf8, std::string& out) {
    out.clear();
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
}

}  // namespace

void AppendCp1253AsUtf8(const char* bytes, std::size_t size, std::string& out) {
    const Utf8Table& t = Table();
    const auto* src = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t needed = 0;
    for (std::size_t i = 0; i < size; ++i) needed += t.size[src[i]];
    const std::size_t at = out.size();
    // Every row is copied whole (3 bytes) and the pointer moves by its
    // length: two bytes of slack at the end, cut off afterwards.
    ResizeLarge(out, at + needed + 2);
    char* dst = out.data() + at;
    std::size_t i = 0;
    while (i < size) {
        if (i + 8 <= size && PlainAsciiWord(src + i)) {
            std::memcpy(dst, src + i, 8);
            dst += 8;
            i += 8;
            continue;
        }
        const unsigned char b = src[i++];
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
    Utf8ToCp1253(utf8, out);
    return out;
}

// One character per byte that does not continue a sequence: the result's
// length is known before decoding, and the decoder writes straight into it.
// A broken sequence (never in GTK's text) sends the whole text to the
// byte-by-byte decoder.
void Utf8ToCp1253(std::string_view utf8, std::string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    std::size_t characters = 0;
    for (const auto* q = p; q < end; ++q) characters += (*q & 0xC0) != 0x80;
    out.clear();
    ResizeLarge(out, characters);
    char* dst = out.data();
    char* const dstEnd = dst + characters;
    const auto& two = TwoBytes().byte;
    while (p < end) {
        if (end - p >= 8 && AsciiWord(p)) {
            if (dstEnd - dst < 8) break;
            std::memcpy(dst, p, 8);
            dst += 8;
            p += 8;
            continue;
        }
        if (dst == dstEnd) break;
        const unsigned char lead = *p;
        if (lead < 0x80) {
            *dst++ = static_cast<char>(lead);
            ++p;
        } else if (lead >= 0xC2 && lead < 0xE0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
            *dst++ = two[((lead & 0x1Fu) << 6) | (p[1] & 0x3Fu)];
            p += 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && end - p >= 3 && (p[1] & 0xC0) == 0x80 &&
                   (p[2] & 0xC0) == 0x80) {
            const unsigned code = ((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
            *dst++ = static_cast<char>(CharToCp1253Byte(static_cast<wchar_t>(code)));
            p += 3;
        } else if (lead >= 0xF0 && lead < 0xF8 && end - p >= 4 && (p[1] & 0xC0) == 0x80 &&
                   (p[2] & 0xC0) == 0x80 && (p[3] & 0xC0) == 0x80) {
            const unsigned long code = ((lead & 0x07ul) << 18) | ((p[1] & 0x3Ful) << 12) |
                                       ((p[2] & 0x3Ful) << 6) | (p[3] & 0x3Ful);
            // Outside the Basic Multilingual Plane: one "?".
            *dst++ = static_cast<char>(code < 0x10000 ? CharToCp1253Byte(static_cast<wchar_t>(code)) : '?');
            p += 4;
        } else {
            break;
        }
    }
    if (p != end || dst != dstEnd) Utf8ToCp1253Checked(utf8, out);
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

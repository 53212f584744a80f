#include "text/cp1253_utf8.h"

#include <algorithm>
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

namespace {

// Each byte's UTF-8 sequence in the low three bytes of a word, in memory
// order, and its length (1 to 3) in the top byte: one load, one four-byte
// store, and the pointer moves by the length.
struct PackedUtf8Table {
    std::array<std::uint32_t, 256> entry{};
    PackedUtf8Table() {
        const Utf8Table& t = Table();
        for (int b = 0; b < 256; ++b) {
            unsigned char bytes[4] = {static_cast<unsigned char>(t.bytes[b][0]),
                                      static_cast<unsigned char>(t.bytes[b][1]),
                                      static_cast<unsigned char>(t.bytes[b][2]), 0};
            std::uint32_t seq;
            std::memcpy(&seq, bytes, 4);
            // The length goes where the fourth byte is in memory order; it
            // is written past the sequence and overwritten by the next one.
            unsigned char length[4] = {0, 0, 0, t.size[b]};
            std::uint32_t len;
            std::memcpy(&len, length, 4);
            entry[b] = seq | len;
        }
    }
};

const PackedUtf8Table& Packed() {
    static const PackedUtf8Table table;
    return table;
}

inline unsigned LengthOf(std::uint32_t entry) {
    unsigned char bytes[4];
    std::memcpy(bytes, &entry, 4);
    return bytes[3];
}

// The number of bytes in eight bytes' worth of 0/1 lanes.
inline std::uint64_t SumLanes(std::uint64_t lanes) {
    lanes = (lanes & 0x00FF00FF00FF00FFull) + ((lanes >> 8) & 0x00FF00FF00FF00FFull);
    return (lanes * 0x0001000100010001ull) >> 48;
}

// The bytes of valid UTF-8 that start a character, counted eight at a time.
std::size_t CountCharacters(const unsigned char* p, std::size_t size) {
    std::size_t continuation = 0;
    std::size_t i = 0;
    while (i + 8 <= size) {
        // Up to 255 words into byte-wide counters, then summed.
        std::uint64_t lanes = 0;
        const std::size_t stop = std::min(size - size % 8, i + 8 * 255);
        for (; i < stop; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            lanes += ((w & ~(w << 1)) & kHighBits) >> 7;  // 10xxxxxx
        }
        continuation += SumLanes(lanes);
    }
    for (; i < size; ++i) continuation += (p[i] & 0xC0) == 0x80;
    return size - continuation;
}

}  // namespace

std::size_t Cp1253Utf8Size(const char* bytes, std::size_t size) {
    const auto& entry = Packed().entry;
    const auto* src = reinterpret_cast<const unsigned char*>(bytes);
    std::size_t needed = 0;
    for (std::size_t i = 0; i < size; ++i) needed += LengthOf(entry[src[i]]);
    return needed;
}

void AppendCp1253AsUtf8(const char* bytes, std::size_t size, std::string& out) {
    const auto& entry = Packed().entry;
    const auto* src = reinterpret_cast<const unsigned char*>(bytes);
    const std::size_t needed = Cp1253Utf8Size(bytes, size);
    const std::size_t at = out.size();
    // Every entry is stored whole (4 bytes) and the pointer moves by its
    // length: three bytes of slack at the end, cut off afterwards.
    ResizeLarge(out, at + needed + 3);
    char* dst = out.data() + at;
    std::size_t i = 0;
    while (i + 8 <= size) {
        if (PlainAsciiWord(src + i)) {
            std::memcpy(dst, src + i, 8);
            dst += 8;
        } else {
            for (int k = 0; k < 8; ++k) {
                const std::uint32_t e = entry[src[i + k]];
                std::memcpy(dst, &e, 4);
                dst += LengthOf(e);
            }
        }
        i += 8;
    }
    for (; i < size; ++i) {
        const std::uint32_t e = entry[src[i]];
        std::memcpy(dst, &e, 4);
        dst += LengthOf(e);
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

namespace {

// One character at `p` (before `end`) into `*dst`, every byte checked;
// false, moving nothing, for a broken sequence.
inline bool DecodeOne(const unsigned char*& p, const unsigned char* end, char*& dst) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
        *dst++ = static_cast<char>(lead);
        ++p;
    } else if (lead >= 0xC2 && lead < 0xE0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
        *dst++ = TwoBytes().byte[((lead & 0x1Fu) << 6) | (p[1] & 0x3Fu)];
        p += 2;
    } else if (lead >= 0xE0 && lead < 0xF0 && end - p >= 3 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
        const unsigned code = ((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        *dst++ = static_cast<char>(CharToCp1253Byte(static_cast<wchar_t>(code)));
        p += 3;
    } else if (lead >= 0xF0 && lead < 0xF8 && end - p >= 4 && (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80 &&
               (p[3] & 0xC0) == 0x80) {
        const unsigned long code = ((lead & 0x07ul) << 18) | ((p[1] & 0x3Ful) << 12) | ((p[2] & 0x3Ful) << 6) |
                                   (p[3] & 0x3Ful);
        // Outside the Basic Multilingual Plane: one "?".
        *dst++ = static_cast<char>(code < 0x10000 ? CharToCp1253Byte(static_cast<wchar_t>(code)) : '?');
        p += 4;
    } else {
        return false;
    }
    return true;
}

// A part of the text decoded on its own: from `p` to `end` into `dst`.
struct Stream {
    const unsigned char* p;
    const unsigned char* end;
    char* dst;
};

// One character of one or two bytes without a branch on which it is (text
// alternates between them too often for a branch to guess); a longer one
// through DecodeOne. At least eight bytes are left in the stream.
inline void Step(Stream& s, const std::array<char, 0x800>& two, unsigned& broken) {
    const unsigned lead = s.p[0];
    if (lead >= 0xE0) {
        broken |= !DecodeOne(s.p, s.end, s.dst);
        return;
    }
    const unsigned next = s.p[1];
    const unsigned multi = lead >> 7;  // 1: a two-byte sequence
    const char decoded = two[((lead & 0x1Fu) << 6) | (next & 0x3Fu)];
    *s.dst++ = multi ? decoded : static_cast<char>(lead);
    // A lead below C2 (a continuation byte or an overlong form), or one
    // not followed by a continuation byte.
    broken |= multi & (static_cast<unsigned>(lead < 0xC2) | static_cast<unsigned>((next & 0xC0) != 0x80));
    s.p += 1 + multi;
}

}  // namespace

// Each character is one byte that does not continue a sequence, so the
// result's length is counted before decoding and the decoder writes
// straight into it. Where a character starts is known only after the one
// before has been read; one walk through the text would wait for that at
// every character. The text is therefore cut into four parts at character
// starts, the characters of each part counted (which gives where its
// result goes), and the four parts decoded side by side. Broken UTF-8
// (never in GTK's text) sends the whole text to the byte-by-byte decoder,
// which gives "?" for it.
void Utf8ToCp1253(std::string_view utf8, std::string& out) {
    constexpr int kParts = 4;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    Stream parts[kParts];
    std::size_t shareEnd[kParts];  // where each part's characters end in the result
    std::size_t characters = 0;
    const unsigned char* from = p;
    for (int k = 0; k < kParts; ++k) {
        const unsigned char* to = p + size * static_cast<std::size_t>(k + 1) / kParts;
        while (to < p + size && (*to & 0xC0) == 0x80) ++to;
        parts[k] = {from, to, nullptr};
        characters += CountCharacters(from, static_cast<std::size_t>(to - from));
        shareEnd[k] = characters;
        from = to;
    }
    out.clear();
    // Slack: a broken sequence may write a character past a part's share
    // before it is noticed.
    ResizeLarge(out, characters + kParts);
    char* const base = out.data();
    for (int k = 0; k < kParts; ++k) parts[k].dst = base + (k == 0 ? 0 : shareEnd[k - 1]);
    const auto& two = TwoBytes().byte;
    unsigned broken = 0;
    while (!broken && parts[0].end - parts[0].p >= 8 && parts[1].end - parts[1].p >= 8 &&
           parts[2].end - parts[2].p >= 8 && parts[3].end - parts[3].p >= 8) {
        // ASCII text: eight bytes of every part at once. Asked of all four
        // together, so that in mixed text the answer is mostly the same.
        if (AsciiWord(parts[0].p) && AsciiWord(parts[1].p) && AsciiWord(parts[2].p) && AsciiWord(parts[3].p)) {
            for (Stream& s : parts) {
                std::memcpy(s.dst, s.p, 8);
                s.dst += 8;
                s.p += 8;
            }
            continue;
        }
        Step(parts[0], two, broken);
        Step(parts[1], two, broken);
        Step(parts[2], two, broken);
        Step(parts[3], two, broken);
    }
    for (int k = 0; k < kParts && !broken; ++k) {
        Stream& s = parts[k];
        while (s.p < s.end && !broken) broken |= !DecodeOne(s.p, s.end, s.dst);
        // Each part fills exactly its share.
        broken |= s.dst != base + shareEnd[k];
    }
    out.resize(characters);
    if (broken) Utf8ToCp1253Checked(utf8, out);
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

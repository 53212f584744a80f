/*
 * Two lookup tables between the 256 bytes of code page 1253 and wide characters, built once on
 * first use. NUL and the bytes the code page leaves undefined map to U+F700 plus the byte. Every
 * byte therefore has a character of its own and converts back to itself. The single-character and
 * range conversions all read these tables, and a character with no byte becomes "?".
 */
#include "text/cp1253_unicode.h"

#include <array>
#include <cstdint>

namespace {

constexpr wchar_t kPrivateUseBase = 0xF700;

// Code page 1253, bytes 0x80 to 0xFF; 0 marks a byte the code page leaves undefined.
constexpr std::array<wchar_t, 128> kHighHalf = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0,      0x2030, 0,      0x2039, 0,      0,      0,      0,       // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0,      0x2122, 0,      0x203A, 0,      0,      0,      0,       // 98
    0x00A0, 0x0385, 0x0386, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0,      0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x2015,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F,  // B8
    0x0390, 0x0391, 0x0392, 0x0393, 0x0394, 0x0395, 0x0396, 0x0397,  // C0
    0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F,  // C8
    0x03A0, 0x03A1, 0,      0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7,  // D0
    0x03A8, 0x03A9, 0x03AA, 0x03AB, 0x03AC, 0x03AD, 0x03AE, 0x03AF,  // D8
    0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7,  // E0
    0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF,  // E8
    0x03C0, 0x03C1, 0x03C2, 0x03C3, 0x03C4, 0x03C5, 0x03C6, 0x03C7,  // F0
    0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0,       // F8
};

struct Tables {
    // Indexed by byte; every entry is filled by the constructor.
    std::array<wchar_t, 256> toChar{};
    // Every character of the Basic Multilingual Plane to its byte + 1; 0 = none.
    std::array<std::uint16_t, 0x10000> toByte{};

    Tables() {
        for (int b = 0; b < 256; ++b) {
            wchar_t ch;
            // NUL takes U+F700 + 0, the same rule as undefined bytes: undefined 0x81 gives U+F781.
            if (b == 0) ch = kPrivateUseBase;
            else if (b < 0x80) ch = static_cast<wchar_t>(b);
            else ch = kHighHalf[b - 0x80] ? kHighHalf[b - 0x80] : static_cast<wchar_t>(kPrivateUseBase + b);
            toChar[b] = ch;
            // Stored as byte + 1 so that zero can mean "no byte"; byte 0 is stored as 1, not as 0.
            toByte[static_cast<std::size_t>(ch)] = static_cast<std::uint16_t>(b + 1);
        }
    }
};

const Tables& tables() {
    // A function-local static, so the tables are built once, on the first call, and C++ makes that
    // first build thread-safe.
    static const Tables t;
    return t;
}

}  // namespace

wchar_t Cp1253ByteToChar(unsigned char byte) { return tables().toChar[byte]; }

unsigned char CharToCp1253Byte(wchar_t ch) {
    const auto code = static_cast<unsigned long>(ch);
    // wchar_t can hold codes past the 0x10000-entry table; those have no byte.
    if (code >= 0x10000) return '?';
    const std::uint16_t stored = tables().toByte[code];
    // For example, U+0391 is stored as 0xC2 and gives byte 0xC1.
    return stored ? static_cast<unsigned char>(stored - 1) : '?';
}

void Cp1253ToWide(const char* bytes, std::size_t size, wchar_t* out) {
    const auto& toChar = tables().toChar;
    // out must hold size characters; no terminator is written.
    for (std::size_t i = 0; i < size; ++i) out[i] = toChar[static_cast<unsigned char>(bytes[i])];
}

void WideToCp1253(const wchar_t* text, std::size_t size, char* out) {
    const auto& toByte = tables().toByte;
    for (std::size_t i = 0; i < size; ++i) {
        const auto code = static_cast<unsigned long>(text[i]);
        const std::uint16_t stored = code < 0x10000 ? toByte[code] : 0;
        out[i] = static_cast<char>(stored ? stored - 1 : '?');
    }
}

std::wstring Cp1253ToWide(const std::string& bytes) {
    // One byte is one character, so the result has the input's length.
    std::wstring out(bytes.size(), L'\0');
    Cp1253ToWide(bytes.data(), bytes.size(), out.data());
    return out;
}

std::string WideToCp1253(const std::wstring& text) {
    std::string out(text.size(), '\0');
    WideToCp1253(text.data(), text.size(), out.data());
    return out;
}

// Windows Greek bytes and the UTF-8 that GTK's text buffer holds, with the
// same one-to-one mapping as the control (see cp1253_unicode.h): one byte is
// one character. A character that code page 1253 cannot hold comes back as
// "?", also one outside the Basic Multilingual Plane.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the UTF-8 form of `size` Windows Greek bytes.
std::size_t Cp1253Utf8Size(const char* bytes, std::size_t size);
// Appends the UTF-8 form of `size` Windows Greek bytes to `out`.
void AppendCp1253AsUtf8(const char* bytes, std::size_t size, std::string& out);
std::string Cp1253ToUtf8(std::string_view bytes);

// The Windows Greek bytes of valid UTF-8 text (as GTK gives it); a broken
// sequence gives one "?" per byte.
std::string Utf8ToCp1253(std::string_view utf8);
// The same into `out`, replacing what it held and reusing its storage.
void Utf8ToCp1253(std::string_view utf8, std::string& out);

// Line ends that came in from outside (CR LF, a lone CR) become LF; true
// when anything changed. Works on UTF-8 and on Windows Greek alike.
bool NormaliseLineEndsToLf(std::string& text);

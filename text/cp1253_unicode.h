// The one-to-one mapping between Windows Greek bytes and the characters of
// the Unicode text control: one byte is one character is one position.
// Bytes that code page 1253 leaves undefined, and NUL (which GTK refuses),
// become private-use characters U+F700 + byte and come back unchanged.
// A character that code page 1253 cannot hold comes back as "?".
#pragma once

#include <string>

wchar_t Cp1253ByteToChar(unsigned char byte);
unsigned char CharToCp1253Byte(wchar_t ch);

std::wstring Cp1253ToWide(const std::string& bytes);
std::string WideToCp1253(const std::wstring& text);

// The same over raw ranges, for callers that already own a buffer.
void Cp1253ToWide(const char* bytes, std::size_t size, wchar_t* out);
void WideToCp1253(const wchar_t* text, std::size_t size, char* out);

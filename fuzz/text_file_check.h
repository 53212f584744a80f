// The property the text-file fuzz target checks, shared with the unit test
// that replays the seed corpus: reading never fails on any bytes, reading
// in chunks gives what reading at once gives, and reading what was written
// gives the text back (with its last line ended).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/text_file.h"

// The first byte chooses the options, the second where the file is cut into
// two chunks; the rest is the file. Returns an empty text when the property
// holds, otherwise what went wrong.
inline std::string CheckTextFileRoundTrip(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return {};
    const bool convert = data[0] & 1;
    const int typeBefore = (data[0] >> 1) & 3;
    const std::string file(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t cut = file.empty() ? 0 : data[1] * 37 % (file.size() + 1);

    int type = typeBefore;
    std::string text = file;
    DecodeFileText(&text, &type, convert);
    if (text.find('\r') != std::string::npos) return "a CR is left in the text";
    if (text.size() > file.size()) return "the text is longer than the file";
    if (typeBefore != 0 && type != typeBefore) return "a known type was detected again";
    if (!file.empty() && (type < 1 || type > 3)) return "no type detected";

    TextDecoder decoder(typeBefore, convert);
    std::string chunked;
    decoder.Feed(file.data(), cut, &chunked);
    decoder.Feed(file.data() + cut, file.size() - cut, &chunked);
    decoder.Finish();
    if (chunked != text || decoder.fileType() != type) return "reading in two chunks differs";

    const std::string written = EncodeFileText(text, type, convert);
    int typeAgain = type;
    std::string again = written;
    DecodeFileText(&again, &typeAgain, convert);
    std::string expected = text;
    if (!expected.empty() && expected.back() != '\n') expected.push_back('\n');
    if (again != expected) return "reading what was written does not give the text back";
    if (EncodeFileText(again, type, convert) != written) return "writing the text again differs";
    return {};
}

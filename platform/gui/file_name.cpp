/*
 * Turns file names into wxStrings and back through one UTF-8 conversion that keeps each invalid
 * byte as a private character, so that a name returns to exactly its bytes. wx's file-name
 * conversion is pointed at the same object.
 */
#include "platform/gui/file_name.h"

#include <wx/strconv.h>

namespace {

// The framework keeps each byte that is not valid UTF-8 as a character of
// plane 16, U+100000 + byte.
constexpr wxUint32 kRawByteFirst = 0x100000;
constexpr wxUint32 kRawByteLast = 0x1000FF;

wxMBConv& ByteConversion() {
    // Static, so the pointer handed to wxConvFileName stays valid for the whole run.
    static wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

}  // namespace

void UseByteFileNames() { wxConvFileName = &ByteConversion(); }

wxString FileNameFromBytes(const std::string& bytes) {
    return wxString(bytes.data(), ByteConversion(), bytes.size());
}

std::string FileNameBytes(const wxString& name) {
    const wxScopedCharBuffer bytes = name.mb_str(ByteConversion());
    // When the conversion yields no buffer, the result is an empty string.
    return bytes.data() ? std::string(bytes.data(), bytes.length()) : std::string();
}

wxString DisplayFileName(const wxString& name) {
    wxString shown;
    shown.reserve(name.length());
    for (wxString::const_iterator i = name.begin(); i != name.end(); ++i) {
        const wxUint32 c = static_cast<wxUint32>((*i).GetValue());
        shown += c >= kRawByteFirst && c <= kRawByteLast ? wxUniChar(0xFFFD) : wxUniChar(*i);
    }
    return shown;
}

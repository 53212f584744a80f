// Reading and writing the editor's text files, without any window.
//
// A file is read as if in pieces: one read takes at most 1023 bytes and
// stops after the first LF. The line-end convention of a document whose type
// is still FILETYPE_UNDETERMINED is taken from the end of the first piece:
// CR LF gives FILETYPE_WINDOWS, a lone CR FILETYPE_MACINTOSH, anything else
// FILETYPE_LINUX. Line
// ends become LF (CR LF and lone CR alike, also when a CR LF pair falls
// across two pieces) and DOS Greek is turned into Windows Greek when asked.
// Every byte is kept, NUL included.
//
// Writing cuts the text at LF into lines and ends every line, the last one
// included, with the line end of the type: CR LF for FILETYPE_WINDOWS, CR
// for FILETYPE_MACINTOSH, LF for anything else. An empty text gives an empty file; lines of any length are
// written whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/file_stamp.h"

// The line-end convention of a document (numbered as wxTextFileType).
enum FileType {
    FILETYPE_UNDETERMINED = 0,
    FILETYPE_LINUX = 1,
    FILETYPE_WINDOWS = 2,
    FILETYPE_MACINTOSH = 3,
};

// The most one read takes of a file.
constexpr std::size_t kMaxPieceSize = 1023;

// Turns the bytes of a file into the editor's text. The bytes may arrive in
// chunks of any size; the result is what reading the same file piece by
// piece gives.
class TextDecoder {
public:
    // fileType: the document's type; it is detected only while it is 0.
    TextDecoder(int fileType, bool toWindows);

    // Appends the text of the next bytes of the file to *out.
    void Feed(const char* data, std::size_t size, std::string* out);
    // The same into a raw buffer; returns the number of bytes written. out
    // may be data itself (the text is never longer than its bytes).
    std::size_t Decode(const char* data, std::size_t size, char* out);
    // The end of the file: a first piece shorter than kMaxPieceSize without
    // an LF decides the type here.
    void Finish();

    int fileType() const { return m_fileType; }

private:
    std::size_t Normalize(const char* in, std::size_t size, char* out);

    int m_fileType;
    bool m_toWindows;
    bool m_skipLineFeed = false;      // the last byte was a CR turned into LF
    std::size_t m_firstPieceSeen = 0;  // bytes of the first piece so far
    char m_lastByte = 0;               // the last byte of the first piece so far
};

// The whole content of a file as text, in place. *fileType is detected only
// while it is 0.
void DecodeFileText(std::string* bytes, int* fileType, bool toWindows);

// The size from which a file is refused as too large to hold: the
// machine's physical memory, or the process's address-space limit when
// that is smaller.
std::uint64_t LargestReadableFile();

// Reads a whole file into *text. Returns 1, or -1 when the file cannot be
// opened, is not a regular file (a named pipe, a device, a folder: refused
// without blocking), is too large to hold (LargestReadableFile, or memory
// running out while reading) or a read fails before its end (*text,
// *fileType and *stamp are then untouched). *stamp, when given, receives
// the stamp of the file read.
int ReadTextFile(const std::string& path, bool toWindows, int* fileType, std::string* text,
                 FileStamp* stamp = nullptr);

// The file content of a text: lines ended by the type's line end, and DOS
// Greek when toDos ("~" becomes 0xF7).
std::string EncodeFileText(const std::string& text, int fileType, bool toDos);

// The recovery copy of an unsaved document, as bytes: what the editor needs
// to put the document back as it was (its text, name, line-end type, the
// code page it was read in, the caret) and when it was last changed.
//
// Layout (numbers little-endian):
//    0  8  magic "ORVIKRCV"
//    8  2  format version (1)
//   10  2  code page the document was read in: 737 (DOS Greek) or 928 (ISO 8859-7)
//   12  1  line-end type (FileType, 0 to 3)
//   13  3  zero
//   16  8  caret (control position)
//   24  8  time of the last change (seconds since 1970, UTC)
//   32  4  length of the name
//   36  8  length of the text
//   44  4  CRC-32 of bytes 0 to 43, the name and the text
//   48     the name (raw file-name bytes, no NUL), then the text (Windows Greek)
//
// A copy is accepted only when the file is exactly as long as its header
// says and the checksum holds, so a truncated, corrupted or foreign file is
// told apart and never half-trusted. The name is only ever the document's
// name; nothing is written to it on the copy's behalf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/text_file.h"  // FileType

constexpr char kRecoveryMagic[8] = {'O', 'R', 'V', 'I', 'K', 'R', 'C', 'V'};
constexpr std::uint16_t kRecoveryVersion = 1;
constexpr std::size_t kRecoveryHeaderSize = 48;
// A longer name is not a file name; such a copy counts as damaged.
constexpr std::uint32_t kRecoveryMaxNameLength = 65536;

// The code page a document was read in.
constexpr std::uint16_t kCodePageDosGreek = 737;
constexpr std::uint16_t kCodePageIso8859_7 = 928;

// Everything about a copy but its text.
struct RecoveryInfo {
    std::string name;                 // the document's name as file-name bytes; empty: no name
    int fileType = FILETYPE_UNDETERMINED;  // FileType
    std::uint16_t codePage = kCodePageDosGreek;
    std::uint64_t caret = 0;
    std::int64_t lastChange = 0;      // seconds since 1970
};

enum class RecoveryReadStatus {
    Ok,
    Foreign,    // not a recovery copy (no magic), or a version this editor does not know
    Truncated,  // shorter than its header says (or shorter than a header)
    Damaged,    // longer than its header says, a field out of range, or a wrong checksum
    Unreadable, // not a regular file, or reading it failed
};

// The text as up to two pieces in a row (the two sides of a gap buffer).
struct TextPieces {
    std::string_view first;
    std::string_view second;
    std::uint64_t size() const { return first.size() + second.size(); }
};

// CRC-32 (the polynomial of zlib and PNG), continued from `crc` (0 to start).
std::uint32_t Crc32(std::uint32_t crc, const char* data, std::size_t size);

// The header of a copy of this text; the text follows the name.
std::string EncodeRecoveryHeader(const RecoveryInfo& info, const TextPieces& text);

// A whole copy in memory.
RecoveryReadStatus DecodeRecoveryCopy(std::string_view bytes, RecoveryInfo* info, std::string* text);

// Reads a copy from an open file. With text null the text is only checked
// (in small pieces), not kept.
RecoveryReadStatus ReadRecoveryCopy(int fd, RecoveryInfo* info, std::string* text);

// Writes a copy to an open file; false (errno set) when a write fails.
bool WriteRecoveryCopy(int fd, const RecoveryInfo& info, const TextPieces& text);

// "dd/mm/yyyy hh:mm:ss" in local time.
std::string FormatLastChange(std::int64_t secondsSince1970);

/*
 * Turns a document's text, name and settings into the bytes of a recovery copy and back, and
 * judges each copy read as Ok, Foreign, Truncated, Damaged or Unreadable. EncodeRecoveryHeader and
 * WriteRecoveryCopy lay out the fixed header, then the name, then the text pieces. ParseHeader
 * checks the header fields against the file size. DecodeRecoveryCopy (in memory) and
 * ReadRecoveryCopy (from a descriptor) then check the CRC-32 that Crc32 computes with tables built
 * once. Writer and readers take the checksum in the same order: header bytes before the CRC field,
 * then the name, then the text.
 */
#include "app/recovery_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/write_all.h"
#include "text/large_buffer.h"

namespace {

// Eight tables: the CRC is taken eight bytes at a time (a 20 MB document in
// about 15 ms instead of 50).
struct CrcTables {
    // t[k][i] is the change to the CRC state from byte i followed by k zero bytes, so eight bytes
    // fold in with one lookup each.
    std::uint32_t t[8][256];
    CrcTables() {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // One reflected shift-and-xor step per bit; eight rounds make one byte.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        // Each further table extends the one before it by one zero byte.
        for (std::uint32_t i = 0; i < 256; ++i)
            for (int k = 1; k < 8; ++k) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
};

// Built once, on first use; C++11 makes this static's initialisation thread-safe.
const CrcTables& Tables() {
    static const CrcTables tables;
    return tables;
}

// Little-endian, low byte first: Put16 of 0x1234 stores 0x34, then 0x12.
void Put16(char* p, std::uint16_t v) {
    for (int i = 0; i < 2; ++i) p[i] = static_cast<char>(v >> (8 * i));
}
void Put32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(v >> (8 * i));
}
void Put64(char* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<char>(v >> (8 * i));
}
// Walks from the highest byte down, so {0x34, 0x12} with bytes 2 reads back 0x1234; bytes must be
// at most 8.
std::uint64_t Get(const char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// The checksummed header bytes 0 to 43 all lie before this field, so the checksum never covers
// itself.
constexpr std::size_t kCrcOffset = 44;

// What the header says; checked against the file's size.
struct Header {
    RecoveryInfo info;
    std::uint32_t nameLength = 0;
    std::uint64_t textLength = 0;
    std::uint32_t crc = 0;
};

// Needs fileSize >= kRecoveryHeaderSize and the whole header in h. A bad magic or version gives
// Foreign; a field out of range gives Damaged; a file too short for its lengths gives Truncated; a
// file too long gives Damaged.
RecoveryReadStatus ParseHeader(const char* h, std::uint64_t fileSize, Header* out) {
    if (std::memcmp(h, kRecoveryMagic, sizeof kRecoveryMagic) != 0) return RecoveryReadStatus::Foreign;
    if (Get(h + 8, 2) != kRecoveryVersion) return RecoveryReadStatus::Foreign;
    Header header;
    header.info.codePage = static_cast<std::uint16_t>(Get(h + 10, 2));
    header.info.fileType = static_cast<unsigned char>(h[12]);
    header.info.caret = Get(h + 16, 8);
    header.info.lastChange = static_cast<std::int64_t>(Get(h + 24, 8));
    header.nameLength = static_cast<std::uint32_t>(Get(h + 32, 4));
    header.textLength = Get(h + 36, 8);
    header.crc = static_cast<std::uint32_t>(Get(h + kCrcOffset, 4));
    if (header.info.codePage != kCodePageDosGreek && header.info.codePage != kCodePageIso8859_7)
        return RecoveryReadStatus::Damaged;
    if (header.info.fileType > FILETYPE_MACINTOSH || h[13] || h[14] || h[15]) return RecoveryReadStatus::Damaged;
    if (header.nameLength > kRecoveryMaxNameLength) return RecoveryReadStatus::Damaged;
    if (header.info.caret > header.textLength) return RecoveryReadStatus::Damaged;
    // The lengths first: a file cut short is told as such, whatever its checksum.
    const std::uint64_t body = fileSize - kRecoveryHeaderSize;
    // textLength <= body is tested first, so body - textLength cannot wrap. Example: fileSize 148
    // gives body 100; with textLength 90 and nameLength 20, 20 > 10 gives Truncated.
    if (header.textLength > body || header.nameLength > body - header.textLength)
        return RecoveryReadStatus::Truncated;
    // Same body with nameLength 5: 95 != 100, so the file is longer than its header says.
    if (header.nameLength + header.textLength != body) return RecoveryReadStatus::Damaged;
    *out = header;
    return RecoveryReadStatus::Ok;
}

// Reads exactly size bytes; false on an error or an early end.
bool ReadExactly(int fd, char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        // A read cut short by a signal is retried.
        if (n < 0 && errno == EINTR) continue;
        // n == 0 is the end of the file before size bytes arrived.
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// The state is inverted on entry and on return, so the result of one call can be passed as crc to
// the next call to continue the same checksum.
std::uint32_t Crc32(std::uint32_t crc, const char* data, std::size_t size) {
    const auto& t = Tables().t;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    crc = ~crc;
    while (size >= 8) {
        // Only the first four bytes meet the 32-bit state; bytes 4 to 7 are looked up as they are.
        const std::uint32_t lo = crc ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                        std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
        // The first byte has seven more bytes after it, so it goes through t[7]; the last byte
        // goes through t[0].
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
              t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
        p += 8;
        size -= 8;
    }
    while (size-- > 0) crc = t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::string EncodeRecoveryHeader(const RecoveryInfo& info, const TextPieces& text) {
    // Bytes 13 to 15 stay zero from this fill, as ParseHeader requires.
    std::string h(kRecoveryHeaderSize, '\0');
    std::memcpy(&h[0], kRecoveryMagic, sizeof kRecoveryMagic);
    Put16(&h[8], kRecoveryVersion);
    Put16(&h[10], info.codePage);
    h[12] = static_cast<char>(info.fileType);
    // Clamped so the reader's check caret <= textLength holds.
    Put64(&h[16], info.caret > text.size() ? text.size() : info.caret);
    Put64(&h[24], static_cast<std::uint64_t>(info.lastChange));
    Put32(&h[32], static_cast<std::uint32_t>(info.name.size()));
    Put64(&h[36], text.size());
    // The order of the parts is the same as in the file, so a reader can checksum everything after
    // the header in one run.
    std::uint32_t crc = Crc32(0, h.data(), kCrcOffset);
    crc = Crc32(crc, info.name.data(), info.name.size());
    crc = Crc32(crc, text.first.data(), text.first.size());
    crc = Crc32(crc, text.second.data(), text.second.size());
    // Stored only after the checksum over the bytes before it is done.
    Put32(&h[kCrcOffset], crc);
    return h;
}

RecoveryReadStatus DecodeRecoveryCopy(std::string_view bytes, RecoveryInfo* info, std::string* text) {
    if (bytes.size() < kRecoveryHeaderSize) {
        // Even a stub of a header tells a foreign file from a cut copy.
        const std::size_t n = bytes.size() < sizeof kRecoveryMagic ? bytes.size() : sizeof kRecoveryMagic;
        return std::memcmp(bytes.data(), kRecoveryMagic, n) == 0 ? RecoveryReadStatus::Truncated
                                                                 : RecoveryReadStatus::Foreign;
    }
    Header header;
    const RecoveryReadStatus status = ParseHeader(bytes.data(), bytes.size(), &header);
    if (status != RecoveryReadStatus::Ok) return status;
    std::uint32_t crc = Crc32(0, bytes.data(), kCrcOffset);
    // The name and the text lie next to each other after the header, so one call covers both.
    crc = Crc32(crc, bytes.data() + kRecoveryHeaderSize, bytes.size() - kRecoveryHeaderSize);
    if (crc != header.crc) return RecoveryReadStatus::Damaged;
    header.info.name.assign(bytes.data() + kRecoveryHeaderSize, header.nameLength);
    // A NUL cannot be part of a file name.
    if (header.info.name.find('\0') != std::string::npos) return RecoveryReadStatus::Damaged;
    // The text and the info are each optional; a null pointer skips it.
    if (text) text->assign(bytes.data() + kRecoveryHeaderSize + header.nameLength, header.textLength);
    if (info) *info = std::move(header.info);
    return RecoveryReadStatus::Ok;
}

RecoveryReadStatus ReadRecoveryCopy(int fd, RecoveryInfo* info, std::string* text) {
    struct stat st;
    // A directory or a device counts as Unreadable, not as Damaged.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return RecoveryReadStatus::Unreadable;
    const std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
    char h[kRecoveryHeaderSize];
    // A file shorter than a header is read whole.
    const std::size_t headLength = fileSize < kRecoveryHeaderSize ? fileSize : kRecoveryHeaderSize;
    // Starts from byte 0 wherever the descriptor was left.
    if (::lseek(fd, 0, SEEK_SET) != 0 || !ReadExactly(fd, h, headLength)) return RecoveryReadStatus::Unreadable;
    // The stub goes through DecodeRecoveryCopy, which tells a foreign file from a cut copy.
    if (headLength < kRecoveryHeaderSize) return DecodeRecoveryCopy(std::string_view(h, headLength), info, text);
    Header header;
    const RecoveryReadStatus status = ParseHeader(h, fileSize, &header);
    if (status != RecoveryReadStatus::Ok) return status;

    std::uint32_t crc = Crc32(0, h, kCrcOffset);
    std::string name(header.nameLength, '\0');
    if (!ReadExactly(fd, &name[0], name.size())) return RecoveryReadStatus::Unreadable;
    crc = Crc32(crc, name.data(), name.size());
    if (text) {
        ResizeLarge(*text, header.textLength);
        if (!ReadExactly(fd, &(*text)[0], text->size())) return RecoveryReadStatus::Unreadable;
        crc = Crc32(crc, text->data(), text->size());
    } else {
        // Without a text to keep, the text is checksummed 64 KiB at a time.
        std::array<char, 65536> chunk;
        for (std::uint64_t left = header.textLength; left > 0;) {
            const std::size_t n = left < chunk.size() ? static_cast<std::size_t>(left) : chunk.size();
            if (!ReadExactly(fd, chunk.data(), n)) return RecoveryReadStatus::Unreadable;
            crc = Crc32(crc, chunk.data(), n);
            left -= n;
        }
    }
    // A file that grew while it was read no longer matches its header.
    char extra;
    // 0 means end of file; a byte read, or an error, gives Damaged.
    if (::read(fd, &extra, 1) != 0) return RecoveryReadStatus::Damaged;
    if (crc != header.crc || name.find('\0') != std::string::npos) {
        // The text that failed its check is not handed back.
        if (text) text->clear();
        return RecoveryReadStatus::Damaged;
    }
    header.info.name = std::move(name);
    if (info) *info = std::move(header.info);
    return RecoveryReadStatus::Ok;
}

// The parts go out in the layout's order; && stops at the first write that fails.
bool WriteRecoveryCopy(int fd, const RecoveryInfo& info, const TextPieces& text) {
    const std::string header = EncodeRecoveryHeader(info, text);
    return WriteAll(fd, header.data(), header.size()) && WriteAll(fd, info.name.data(), info.name.size()) &&
           WriteAll(fd, text.first.data(), text.first.size()) &&
           WriteAll(fd, text.second.data(), text.second.size());
}

// An empty string when localtime_r fails; strftime returns 0 when the text does not fit, which
// also gives an empty string.
std::string FormatLastChange(std::int64_t secondsSince1970) {
    const std::time_t t = static_cast<std::time_t>(secondsSince1970);
    std::tm local{};
    if (!::localtime_r(&t, &local)) return std::string();
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M:%S", &local);
    return std::string(buf, n);
}

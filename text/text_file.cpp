/*
 * Reads regular files whole, turns their line ends into LF while detecting the document's line-end
 * type, and encodes text back with that type's line ends. ReadTextFile opens the file without
 * blocking, refuses anything that is not a regular file or is too large, reads it with ReadAll and
 * hands the bytes to DecodeFileText, which runs a TextDecoder over them in place. TextDecoder
 * carries its state between chunks: how much of the first piece it has seen, that piece's last
 * byte, and whether a CR ended the previous chunk. Finish must follow the last Decode so that a
 * short first piece without an LF still gets a type.
 */
#include "text/text_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "text/codepage.h"
#include "text/large_buffer.h"

TextDecoder::TextDecoder(int fileType, bool toWindows) : m_fileType(fileType), m_toWindows(toWindows) {}

void TextDecoder::Feed(const char* data, std::size_t size, std::string* out) {
    // The text is never longer than its bytes, so growing by `size` is enough room; the second
    // resize trims to what Decode actually wrote.
    const std::size_t old = out->size();
    out->resize(old + size);
    out->resize(old + Decode(data, size, &(*out)[old]));
}

std::size_t TextDecoder::Decode(const char* data, std::size_t size, char* out) {
    // The type comes from the end of the first piece, which may span chunks.
    for (std::size_t i = 0; m_fileType == FILETYPE_UNDETERMINED && i < size; ++i) {
        const char byte = data[i];
        ++m_firstPieceSeen;
        if (byte == '\n') {
            m_fileType = m_firstPieceSeen >= 2 && m_lastByte == '\r' ? FILETYPE_WINDOWS : FILETYPE_LINUX;
        } else if (m_firstPieceSeen == kMaxPieceSize) {
            m_fileType = byte == '\r' ? FILETYPE_MACINTOSH : FILETYPE_LINUX;
        }
        m_lastByte = byte;
    }
    const std::size_t written = Normalize(data, size, out);
    // Only the normalized bytes are converted, after the line ends are settled.
    if (m_toWindows) ConvertToWindowsGreek(out, written);
    return written;
}

void TextDecoder::Finish() {
    // An empty file stays FILETYPE_UNDETERMINED. "a\rb" with no LF is decided by its last byte 'b'
    // and becomes FILETYPE_LINUX.
    if (m_fileType == FILETYPE_UNDETERMINED && m_firstPieceSeen > 0)
        m_fileType = m_lastByte == '\r' ? FILETYPE_MACINTOSH : FILETYPE_LINUX;
}

// CR LF and lone CR become LF; a CR that ends one chunk pairs with an LF
// that begins the next.
std::size_t TextDecoder::Normalize(const char* in, std::size_t size, char* out) {
    // Each CR or CR LF writes one byte, so o never passes i. This lets out be the same buffer as
    // in.
    std::size_t i = 0, o = 0;
    // For example, "a\r" followed by "\nb" gives "a\n" and then "b": the leading LF of the second
    // chunk is dropped.
    if (m_skipLineFeed && size > 0) {
        if (in[0] == '\n') i = 1;
        m_skipLineFeed = false;
    }
    while (i < size) {
        const void* found = std::memchr(in + i, '\r', size - i);
        const std::size_t end = found ? static_cast<std::size_t>(static_cast<const char*>(found) - in) : size;
        if (end > i) {
            // In place and before the first CR, the bytes are already where they belong, so the
            // copy is skipped.
            if (out + o != in + i) std::memmove(out + o, in + i, end - i);
            o += end - i;
        }
        if (!found) break;
        out[o++] = '\n';
        i = end + 1;
        // A CR at the very end of the chunk cannot see its LF yet, so the check is left to the
        // next chunk.
        if (i == size) {
            m_skipLineFeed = true;
        } else if (in[i] == '\n') {
            ++i;
        }
    }
    return o;
}

void DecodeFileText(std::string* bytes, int* fileType, bool toWindows) {
    TextDecoder decoder(*fileType, toWindows);
    // In-place decoding relies on the output never being longer than the input.
    const std::size_t written = decoder.Decode(bytes->data(), bytes->size(), bytes->data());
    decoder.Finish();
    bytes->resize(written);
    *fileType = decoder.fileType();
}

// Physical memory is pages times page size, or no limit when sysconf fails. A finite RLIMIT_AS
// lowers it when smaller.
std::uint64_t LargestReadableFile() {
    std::uint64_t limit = UINT64_MAX;
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0) limit = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    struct rlimit space;
    if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY &&
        static_cast<std::uint64_t>(space.rlim_cur) < limit)
        limit = static_cast<std::uint64_t>(space.rlim_cur);
    return limit;
}

namespace {

// A descriptor closed on every way out.
class ReadDescriptor {
public:
    // Not blocking, so that a named pipe without a writer (or a device)
    // does not hold the editor up before it is found not to be a file.
    explicit ReadDescriptor(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
    ~ReadDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    ReadDescriptor(const ReadDescriptor&) = delete;
    ReadDescriptor& operator=(const ReadDescriptor&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// The whole content of an open regular file; false when a read fails.
bool ReadAll(int fd, std::size_t capacity, std::string* bytes) {
    std::size_t length = 0;
    for (;;) {
        // The first allocation is `capacity`, and the buffer doubles each time it is filled; the
        // final resize trims it to the bytes read.
        if (length == bytes->size()) ResizeLarge(*bytes, bytes->empty() ? capacity : bytes->size() * 2);
        const ssize_t got = ::read(fd, &(*bytes)[length], bytes->size() - length);
        if (got < 0) {
            // A read cut short by a signal is retried, not treated as failure.
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    bytes->resize(length);
    return true;
}

}  // namespace

int ReadTextFile(const std::string& path, bool toWindows, int* fileType, std::string* text, FileStamp* stamp) {
    ReadDescriptor file(path);
    struct stat info;
    if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    const int flags = ::fcntl(file.fd(), F_GETFL);
    // Once the file is known to be regular, O_NONBLOCK is cleared so that the reads block
    // normally.
    if (flags < 0 || ::fcntl(file.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0) return -1;
    if (static_cast<std::uint64_t>(info.st_size) >= LargestReadableFile()) return -1;
    // One read of the whole file (the size is only a hint: it may change
    // while we read); the pieces are emulated by the decoder. A file that
    // grows beyond what memory holds is refused like one that cannot be read.
    const std::size_t capacity = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 64 * 1024;
    std::string bytes;
    try {
        if (!ReadAll(file.fd(), capacity, &bytes)) return -1;
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
    int type = *fileType;
    DecodeFileText(&bytes, &type, toWindows);
    *fileType = type;
    // swap hands the bytes over without a copy, and the caller's old text is freed with `bytes`.
    text->swap(bytes);
    // The stamp comes from the fstat made before reading.
    if (stamp) *stamp = StampOfStat(info);
    return 1;
}

std::string EncodeFileText(const std::string& text, int fileType, bool toDos) {
    std::string out;
    if (text.empty()) return out;
    const bool endsWithLineFeed = text.back() == '\n';
    if (fileType == FILETYPE_WINDOWS) {
        // One CR is added per line, counting a last line without an LF. For "a\nb" this reserves 3
        // + 2 + 1 = 6 bytes, exactly "a\r\nb\r\n".
        std::size_t lines = 0;
        for (const char* p = text.data(); (p = static_cast<const char*>(
                 std::memchr(p, '\n', text.data() + text.size() - p))) != nullptr;
             ++p)
            ++lines;
        if (!endsWithLineFeed) ++lines;
        out.reserve(text.size() + lines + 1);
        AdviseHugePages(out.data(), out.capacity());
        std::size_t start = 0;
        // start = end + 1 steps past the LF, or past the end of the text for a last line that has
        // none.
        while (start < text.size()) {
            const std::size_t lf = text.find('\n', start);
            const std::size_t end = lf == std::string::npos ? text.size() : lf;
            out.append(text, start, end - start);
            out.append("\r\n", 2);
            start = end + 1;
        }
    } else {
        // The extra byte is room for the LF added after a last line that lacks one.
        out.reserve(text.size() + 1);
        AdviseHugePages(out.data(), out.capacity());
        out = text;
        if (!endsWithLineFeed) out.push_back('\n');
        // Every LF, including the one just added, becomes a CR.
        if (fileType == FILETYPE_MACINTOSH) {
            for (char* p = out.data(); (p = static_cast<char*>(std::memchr(p, '\n', out.data() + out.size() - p))) !=
                                       nullptr;
                 ++p)
                *p = '\r';
        }
    }
    // The DOS conversion runs last, over the whole output, line ends included.
    if (toDos) ConvertToDosGreek(out.data(), out.size());
    return out;
}

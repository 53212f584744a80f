#include "cpshift/convert_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "platform/safe_writer.h"
#include "text/codepage.h"

namespace {

// Large enough that the system calls cost little next to the conversion,
// small enough to stay in the processor's cache.
constexpr std::size_t kBufferSize = 256 * 1024;
char g_buffer[kBufferSize];

// One read, resumed after an interruption: the count, 0 at the end, -1 on error.
ssize_t ReadSome(int fd, char* data, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, data, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

class InputFile {
public:
    explicit InputFile(const char* name)
        // Not blocking, so that a named pipe does not hold the run up before
        // it is found not to be a regular file.
        : m_fd(::open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {}
    ~InputFile() {
        if (m_fd >= 0) ::close(m_fd);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Open, a regular file, and ready for ordinary reads.
    bool Ready() const {
        struct stat st;
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
        const int flags = ::fcntl(m_fd, F_GETFL);
        if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
        ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        return true;
    }
    int Fd() const { return m_fd; }

private:
    int m_fd;
};

// The file is still what was read: same file under the name, same size and
// modification time, every byte of it read.
bool Unchanged(int fd, const char* name, const struct stat& before, off_t read) {
    struct stat now, named;
    return ::fstat(fd, &now) == 0 && ::stat(name, &named) == 0 && now.st_dev == named.st_dev &&
           now.st_ino == named.st_ino && now.st_size == before.st_size && read == before.st_size &&
           now.st_mtim.tv_sec == before.st_mtim.tv_sec && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}

}  // namespace

ConvertResult ConvertFile(const char* name, Direction direction) {
    void (*convert)(char*, std::size_t) =
        direction == Direction::ToDosGreek ? static_cast<void (*)(char*, std::size_t)>(ConvertToDosGreek)
                                           : static_cast<void (*)(char*, std::size_t)>(ConvertToWindowsGreek);
    // A file whose overwrite was interrupted gets its old content back
    // before it is read: it is converted once, whole, or not at all.
    if (!FinishInterruptedWrite(name)) return ConvertResult::CannotWrite;
    InputFile in(name);
    if (!in.Ready()) return ConvertResult::CannotOpen;
    struct stat before;
    if (::fstat(in.Fd(), &before) != 0) return ConvertResult::CannotOpen;

    ssize_t n = ReadSome(in.Fd(), g_buffer, kBufferSize);
    if (n < 0) return ConvertResult::CannotOpen;
    if (n == 0) return ConvertResult::Done;  // empty: not rewritten, not even touched

    // The file has been read this far only; the writer replaces it once the
    // last byte has been read and written, so a failure on either side
    // leaves it as it was.
    SafeFileWriter out(name, false);
    if (out.Begin() != SafeWriteStatus::Ok) return ConvertResult::CannotWrite;
    off_t total = 0;
    while (n > 0) {
        total += n;
        convert(g_buffer, static_cast<std::size_t>(n));
        if (!out.Write(g_buffer, static_cast<std::size_t>(n))) return ConvertResult::CannotWrite;
        n = ReadSome(in.Fd(), g_buffer, kBufferSize);
    }
    if (n < 0) return ConvertResult::CannotOpen;
    // Another program changed the file meanwhile (it appended, say): the
    // conversion would lose that, so the file is left as it is. Checked at
    // the last moment before the file is replaced.
    const int fd = in.Fd();
    if (out.Commit([&] { return Unchanged(fd, name, before, total); }) != SafeWriteStatus::Ok)
        return ConvertResult::CannotWrite;
    return ConvertResult::Done;
}

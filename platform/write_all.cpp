/*
 * Writes a whole buffer in chunks of at most 2^30 bytes, retrying on EINTR, while
 * FileSizeSignalHold keeps SIGXFSZ blocked so that passing the file-size limit shows up as a
 * failed write.
 */
#include "platform/write_all.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

FileSizeSignalHold::FileSizeSignalHold() {
    sigemptyset(&m_set);
    sigaddset(&m_set, SIGXFSZ);
    // Counts as held only when SIGXFSZ was not blocked before, so a block the caller already had
    // is left alone.
    m_held = ::pthread_sigmask(SIG_BLOCK, &m_set, &m_old) == 0 && !sigismember(&m_old, SIGXFSZ);
}

FileSizeSignalHold::~FileSizeSignalHold() {
    if (!m_held) return;
    const int saved = errno;
    sigset_t pending;
    if (::sigpending(&pending) == 0 && sigismember(&pending, SIGXFSZ)) {
        const struct timespec now = {0, 0};
        // A zero timeout takes the pending SIGXFSZ at once, so restoring the old mask does not
        // deliver it.
        while (::sigtimedwait(&m_set, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    errno = saved;
}

bool WriteAll(int fd, const char* data, std::size_t size, off_t offset) {
    FileSizeSignalHold hold;
    while (size > 0) {
        const std::size_t chunk = size < (std::size_t(1) << 30) ? size : (std::size_t(1) << 30);
        const ssize_t n = offset < 0 ? ::write(fd, data, chunk) : ::pwrite(fd, data, chunk, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        if (offset >= 0) offset += n;
    }
    return true;
}

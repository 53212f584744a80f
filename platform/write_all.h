// Writing a whole buffer to a file descriptor, as the safe writer and the
// print job both need it.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstddef>

// Writes all of data to the file descriptor, at `offset` when it is given
// (pwrite) or else at the file position, going on after short writes and
// interrupted calls. False (errno set) when a write fails: EFBIG past the
// file-size limit, for SIGXFSZ is held back meanwhile.
bool WriteAll(int fd, const char* data, std::size_t size, off_t offset = -1);

// Holds SIGXFSZ back on this thread while it lives, and drops one that the
// writes raised: a write past the file-size limit then fails with EFBIG
// instead of ending the process. errno is kept.
class FileSizeSignalHold {
public:
    FileSizeSignalHold();
    ~FileSizeSignalHold();
    FileSizeSignalHold(const FileSizeSignalHold&) = delete;
    FileSizeSignalHold& operator=(const FileSizeSignalHold&) = delete;

private:
    sigset_t m_set, m_old;
    bool m_held = false;
};

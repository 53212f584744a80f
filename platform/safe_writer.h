// Writing a file so that a failure never leaves it half-written: the new
// content goes to a hidden temporary file beside the target, which then
// replaces it by rename; where a rename would change what others see (more
// than one hard link, an owner that cannot be kept) or no temporary file
// can be made, the target is overwritten in place once everything is ready.
//
// The target's real path is written (a symbolic link stays a link). A target
// that is not a regular file, or that the user may not write, is refused.
// When run by root, which the system lets write any file, a file whose mode
// grants writing to no one is refused as well: its read-only mark is kept.
// A missing target is created with the usual mode (0666 less the umask).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

enum class SafeWriteStatus {
    Ok,
    CannotCreate,  // not a regular file, not writable, or cannot be created
    WriteFailed,   // a write, the flush, the close or the final rename failed
};

class SafeFileWriter {
public:
    // flushToDisk: fsync before the rename (the editor's save does; cpshift does not).
    SafeFileWriter(std::string target, bool flushToDisk);
    ~SafeFileWriter();  // an uncommitted write is discarded, the target untouched
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Checks the target and prepares the write; nothing is changed yet.
    SafeWriteStatus Begin();
    // Appends to the new content; false once anything has failed.
    bool Write(const char* data, std::size_t size);
    // Puts the new content in place. After a failure the target is as before.
    SafeWriteStatus Commit();

    // True when the target is to be overwritten in place (the new content is
    // then held in memory until Commit).
    bool InPlace() const;
    // The system's error number of the first failure, 0 if none.
    int Error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Everything at once: Begin, one Write, Commit.
SafeWriteStatus WriteFileSafely(const std::string& target, const std::string& content, bool flushToDisk);

// Writes all of data to the file descriptor, going on after short writes and
// interrupted calls. False (errno set) when a write fails.
bool WriteAll(int fd, const char* data, std::size_t size);

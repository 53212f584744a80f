// Writing a file so that a failure never leaves it half-written: the new
// content goes to a hidden temporary file beside the target, which then
// replaces it by rename; where a rename would change what others see (more
// than one hard link, an owner that cannot be kept) or no temporary file
// can be made, the target is overwritten in place once everything is ready.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

enum class SafeWriteStatus {
    Ok,
    CannotCreate,  // not a regular file, not writable, or cannot be created
    WriteFailed,   // a write, the flush or the final rename failed
};

class SafeFileWriter {
public:
    // flushToDisk: fsync before the rename (the editor's save does; cpshift does not).
    SafeFileWriter(std::string target, bool flushToDisk);
    ~SafeFileWriter();  // an uncommitted write is discarded, the target untouched
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    SafeWriteStatus Begin();
    bool Write(const char* data, std::size_t size);
    SafeWriteStatus Commit();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Everything at once: Begin, one Write, Commit.
SafeWriteStatus WriteFileSafely(const std::string& target, const std::string& content, bool flushToDisk);

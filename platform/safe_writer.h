// Writing a file so that a failure or an interruption never leaves it
// half-written and never leaves a stray file behind.
//
// The new content goes to a temporary file without a name (O_TMPFILE) in
// the target's folder; when it is complete it gets the target's owner,
// group, mode and every extended attribute (ACLs and security labels
// included), is linked in under the hidden name ".<name>.orvik-tmp" and
// renamed over the target. Where O_TMPFILE is not supported the temporary
// file is made under that name at once. Either way the writer holds a lock
// (flock) on it for as long as it lives, so a later writer of the same file
// can tell a dead writer's temporary file (no lock) from a live one's and
// removes it.
//
// Where a rename would change what others see (more than one hard link, an
// owner or an extended attribute that cannot be kept, a target that is a
// mount point) or no temporary file can be made, the target is overwritten
// in place. Before the first byte changes, a complete copy of the old
// content is made (".<name>.orvik-old" beside the target, or
// /var/tmp/orvik-old-<device>-<inode> where the folder is not writable),
// locked the same way. An interrupted overwrite thus leaves that copy, and
// the next write of the file (or FinishInterruptedWrite) puts the old
// content back and removes the copy: the file is whole again, as it was
// before the interrupted write.
//
// The target's real path is written (a symbolic link stays a link). A target
// that is not a regular file, or that the system does not let this process
// write, is refused. A missing target is created with the usual mode (0666
// less the umask).
//
// A write past the file-size limit fails with EFBIG: the writer holds back
// SIGXFSZ while it writes, so the limit never kills the process.
#pragma once

#include <cstddef>
#include <functional>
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

    // Checks the target and prepares the write; the target changes only if an
    // earlier write of it was interrupted (its old content is put back).
    SafeWriteStatus Begin();
    // Appends to the new content; false once anything has failed.
    bool Write(const char* data, std::size_t size);
    // Puts the new content in place. After a failure the target is as before.
    // stillValid, when given, is asked at the last moment before the target
    // changes; false makes the commit fail (errno ESTALE) and leaves it.
    SafeWriteStatus Commit(const std::function<bool()>& stillValid = {});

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

// Puts back the old content of a file whose in-place overwrite was
// interrupted, and removes the copy it came from (also a dead writer's
// temporary file). True when there was nothing to do or it is done; false
// (errno set) when a copy is left that could not be used now (a live writer
// holds it, or it cannot be read or applied).
bool FinishInterruptedWrite(const std::string& target);

// Makes SIGXFSZ harmless for the whole process: a write past the file-size
// limit anywhere then fails with EFBIG. A handler that does nothing, not
// SIG_IGN, so that programs the process starts get the default back.
void CatchFileSizeSignal();


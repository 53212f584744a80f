// The folder of recovery copies, $XDG_STATE_HOME/orvik/recovery (else
// ~/.local/state/orvik/recovery), mode 0700, and the files in it.
//
// Each running editor has a name of its own, "orvik-<pid>-<time>-<random>",
// and two files under it: NAME.lock, which it holds locked (flock) from
// start to end, and NAME.copy, its recovery copy while there is one. The
// lock file appears already locked (made under a temporary name, locked,
// then linked into place), so a lock file that can be locked belongs to an
// editor that is no longer running, whatever process now has its pid.
// Copies are written to .NAME.tmp and renamed over NAME.copy, mode 0600.
//
// Everything here works on names inside the folder only (through the
// folder's descriptor); nothing read from a copy is ever used as a path.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/recovery_copy.h"

// The folder's path from the environment. XDG_STATE_HOME counts only when
// it is an absolute path; HOME, else the user's home from the password
// database, gives the default. Empty when there is neither.
std::string RecoveryFolderPath();

// A file descriptor closed with its owner.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    ~UniqueFd() { Reset(); }
    int Get() const { return m_fd; }
    int Release();
    void Reset(int fd = -1);

private:
    int m_fd = -1;
};

// Creates the folder (and the missing folders above it, 0700) and opens it;
// an existing folder must be a real folder (not a link) of this user, and is
// set to 0700. -1 with errno on failure.
int OpenRecoveryFolder(const std::string& path);

// This editor's own copy.
class OwnRecoveryCopy {
public:
    explicit OwnRecoveryCopy(std::string folderPath);
    // Lets go of the lock and leaves the files: after a crash or a kill the
    // copy must stay behind, and so it does after any end but Close.
    ~OwnRecoveryCopy();
    OwnRecoveryCopy(const OwnRecoveryCopy&) = delete;
    OwnRecoveryCopy& operator=(const OwnRecoveryCopy&) = delete;

    // Opens the folder and takes a name held locked. Done by Write when it
    // has not been done yet or failed before; false with errno.
    bool Claim();
    // Writes the copy (temporary file, then rename); false with errno.
    // flushToDisk: the data reaches the disk before the rename.
    bool Write(const RecoveryInfo& info, const TextPieces& text, bool flushToDisk);
    // Removes the copy, if there is one.
    void Remove();
    // The normal end: removes the copy and the lock file and lets go.
    void Close();

    bool Claimed() const { return m_lock.Get() >= 0; }
    bool HasCopy() const { return m_hasCopy; }
    // The name shared by the lock file and the copy (empty before Claim).
    const std::string& Name() const { return m_name; }
    const std::string& FolderPath() const { return m_folderPath; }

private:
    std::string m_folderPath;
    UniqueFd m_folder;
    UniqueFd m_lock;
    std::string m_name;
    bool m_hasCopy = false;
};

// A copy left by an editor that is no longer running, checked whole. Its
// lock is held while this lives, so no other editor starting at the same
// time offers it too; destroying it lets go and leaves the files in place.
struct FoundCopy {
    std::string name;  // NAME of NAME.copy
    RecoveryInfo info;
    UniqueFd lock;
};

// The good copies of editors no longer running, newest change first. Bad
// copies (truncated, corrupted, foreign) are left in place; leftovers of
// ended editors (a lock file without a copy, a temporary file) are removed.
// `folder` is an open folder (OpenRecoveryFolder).
std::vector<FoundCopy> FindDeadCopies(int folder);

// Reads the whole copy again (its text too).
RecoveryReadStatus ReadFoundCopy(int folder, const FoundCopy& copy, RecoveryInfo* info, std::string* text);

// Removes the copy and its lock file, then lets go of the lock.
void DeleteFoundCopy(int folder, FoundCopy& copy);

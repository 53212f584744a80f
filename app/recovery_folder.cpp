/*
 * Keeps each running editor's recovery copy in a private per-user folder and finds the copies of
 * editors that have ended. Claim locks a fresh temporary file and hard-links it as NAME.lock, and
 * Write then saves .NAME.tmp and renames it onto NAME.copy. FindDeadCopies treats a lock it can
 * take without waiting as the mark of an ended editor. It returns the readable copies with those
 * locks held and removes leftovers. Files inside the folder are reached by name through its
 * descriptor with O_NOFOLLOW.
 */
#include "app/recovery_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>

namespace {

constexpr const char* kCopySuffix = ".copy";
constexpr const char* kLockSuffix = ".lock";
constexpr const char* kTempSuffix = ".tmp";

bool EndsWith(const std::string& s, const char* suffix) {
    const std::string t(suffix);
    // Strictly longer: a file named just ".lock" does not match, so each match leaves a non-empty
    // NAME.
    return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

std::string TempName(const std::string& name) { return "." + name + kTempSuffix; }

// The lock of NAME.lock, taken without waiting; an empty fd when another
// process holds it (a running editor) or the file cannot be opened.
UniqueFd TryLock(int folder, const std::string& name, bool create) {
    // create is true only for a copy without a lock file, so a lock file that vanished since the
    // scan is not made again.
    const int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0);
    UniqueFd fd(::openat(folder, (name + kLockSuffix).c_str(), flags, 0600));
    if (fd.Get() < 0) return UniqueFd();
    // The lock belongs to the open file and lasts while the returned descriptor is open. A lock
    // held elsewhere fails at once; only EINTR is retried.
    while (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) return UniqueFd();
    }
    return fd;
}

std::string NewName() {
    static std::random_device device;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    char buf[96];
    std::snprintf(buf, sizeof buf, "orvik-%ld-%llx-%08x", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                  static_cast<unsigned>(device()));
    return buf;
}

}  // namespace

std::string RecoveryFolderPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) {
            const passwd* pw = ::getpwuid(::geteuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || !home[0]) return std::string();
        base = std::string(home) + "/.local/state";
    }
    return base + "/orvik/recovery";
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
}

int UniqueFd::Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void UniqueFd::Reset(int fd) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
}

int OpenRecoveryFolder(const std::string& path) {
    if (path.empty() || path[0] != '/') {
        errno = ENOENT;
        return -1;
    }
    // The folders above are made as `mkdir -p` would, private to the user.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
    // The mkdir results are ignored, EEXIST being usual, so this open decides. It fails on a
    // symbolic link or anything that is not a folder. For /a/b/c the loop made /a and /a/b first.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.Get() < 0) return -1;
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0) return -1;
    if (st.st_uid != ::geteuid()) {
        errno = EPERM;
        return -1;
    }
    // All mode bits are compared, setuid, setgid and sticky too, and are changed only when they
    // differ from 0700.
    if ((st.st_mode & 07777) != 0700 && ::fchmod(fd.Get(), 0700) != 0) return -1;
    return fd.Release();
}

OwnRecoveryCopy::OwnRecoveryCopy(std::string folderPath) : m_folderPath(std::move(folderPath)) {}

OwnRecoveryCopy::~OwnRecoveryCopy() = default;

bool OwnRecoveryCopy::Claim() {
    if (Claimed()) return true;
    if (m_folder.Get() < 0) {
        m_folder.Reset(OpenRecoveryFolder(m_folderPath));
        if (m_folder.Get() < 0) return false;
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = NewName();
        const std::string temp = TempName(name);
        UniqueFd fd(::openat(m_folder.Get(), temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.Get() < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        // The new file is locked before it gets the lock name, so FindDeadCopies never finds a
        // NAME.lock it can lock while this editor runs.
        const bool locked = ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0;
        // link, not rename: a lock file of that name, however unlikely, stays.
        const bool linked = locked && ::linkat(m_folder.Get(), temp.c_str(), m_folder.Get(),
                                               (name + kLockSuffix).c_str(), 0) == 0;
        const int error = errno;
        ::unlinkat(m_folder.Get(), temp.c_str(), 0);
        if (linked) {
            m_lock = std::move(fd);
            m_name = name;
            return true;
        }
        // Only a name clash at linkat tries a new name. A failed flock or any other error ends
        // here with that call's errno.
        if (error != EEXIST) {
            errno = error;
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

// Claim runs first, so m_name is set. .NAME.tmp is free again because Claim unlinked it, and
// O_TRUNC clears what a failed write left.
bool OwnRecoveryCopy::Write(const RecoveryInfo& info, const TextPieces& text, bool flushToDisk) {
    if (!Claim()) return false;
    const int folder = m_folder.Get();
    const std::string temp = TempName(m_name);
    UniqueFd fd(::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.Get() < 0) return false;
    // fchmod sets exactly 0600 whatever the umask or an older file's mode. The first failing step
    // stops the chain and leaves its errno.
    bool ok = ::fchmod(fd.Get(), 0600) == 0 && WriteRecoveryCopy(fd.Get(), info, text) &&
              (!flushToDisk || ::fdatasync(fd.Get()) == 0);
    int error = errno;
    // A close error counts only when nothing failed before, so errno keeps the first error.
    if (::close(fd.Release()) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // The rename replaces NAME.copy in one step: a reader sees the old copy or the new one, never
    // part of one.
    if (ok && ::renameat(folder, temp.c_str(), folder, (m_name + kCopySuffix).c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlinkat(folder, temp.c_str(), 0);
        errno = error;
        return false;
    }
    m_hasCopy = true;
    return true;
}

void OwnRecoveryCopy::Remove() {
    if (!m_hasCopy || m_folder.Get() < 0) return;
    ::unlinkat(m_folder.Get(), (m_name + kCopySuffix).c_str(), 0);
    m_hasCopy = false;
}

void OwnRecoveryCopy::Close() {
    // The copy goes before the lock file, and the lock goes last. A copy without a lock file would
    // be locked and offered by another editor's FindDeadCopies.
    Remove();
    if (Claimed()) ::unlinkat(m_folder.Get(), (m_name + kLockSuffix).c_str(), 0);
    m_lock.Reset();
    m_folder.Reset();
}

std::vector<FoundCopy> FindDeadCopies(int folder) {
    std::vector<FoundCopy> found;
    // fdopendir takes the duplicate and closedir closes it, leaving the caller's descriptor open.
    // Both share one offset, so rewinddir starts the listing at the top.
    const int dupFd = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (dupFd < 0) return found;
    DIR* dir = ::fdopendir(dupFd);
    if (!dir) {
        ::close(dupFd);
        return found;
    }
    ::rewinddir(dir);
    std::set<std::string> copies, locks, temps;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string file = entry->d_name;
        // Dot files are ".", ".." and temporary files. ".NAME.tmp" gives NAME by dropping the dot
        // and the four bytes of ".tmp".
        if (file[0] == '.') {
            if (EndsWith(file, kTempSuffix)) temps.insert(file.substr(1, file.size() - 1 - 4));
        } else if (EndsWith(file, kCopySuffix)) {
            copies.insert(file.substr(0, file.size() - 5));
        } else if (EndsWith(file, kLockSuffix)) {
            locks.insert(file.substr(0, file.size() - 5));
        }
    }
    ::closedir(dir);

    for (const std::string& name : copies) {
        // A copy whose lock file is gone gets one now, so that two editors
        // starting together still do not both offer it.
        FoundCopy copy{name, RecoveryInfo(), TryLock(folder, name, true)};
        if (copy.lock.Get() < 0) continue;  // its editor is running
        UniqueFd fd(::openat(folder, (name + kCopySuffix).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        // A good copy keeps its lock in found. Otherwise the lock is let go when copy leaves
        // scope.
        if (fd.Get() >= 0 && ReadRecoveryCopy(fd.Get(), &copy.info, nullptr) == RecoveryReadStatus::Ok) {
            found.push_back(std::move(copy));
        } else if (!locks.count(name)) {
            // A bad file stays as it was found, without a lock file of ours.
            ::unlinkat(folder, (name + kLockSuffix).c_str(), 0);
        }
    }
    // What an ended editor left without a copy: its lock file, a temporary
    // file it was writing when it was killed.
    for (const std::string& name : locks) {
        if (copies.count(name)) continue;
        // A lock taken means the owner has ended. Its files are removed while the lock is held,
        // and the name leaves temps so it is not tried twice.
        UniqueFd lock = TryLock(folder, name, false);
        if (lock.Get() < 0) continue;
        ::unlinkat(folder, TempName(name).c_str(), 0);
        ::unlinkat(folder, (name + kLockSuffix).c_str(), 0);
        temps.erase(name);
    }
    for (const std::string& name : temps) {
        // For a copy just returned, the lock held in found is on another open file. flock refuses
        // here, and its temporary file stays.
        if (locks.count(name) || copies.count(name)) {
            UniqueFd lock = TryLock(folder, name, false);
            if (lock.Get() >= 0) ::unlinkat(folder, TempName(name).c_str(), 0);
        }
        // A temporary file with no lock file at all may be a lock file in the
        // making (Claim): left alone.
    }
    // Newest lastChange first; equal times keep the name order of the set.
    std::stable_sort(found.begin(), found.end(), [](const FoundCopy& a, const FoundCopy& b) {
        return a.info.lastChange > b.info.lastChange;
    });
    return found;
}

RecoveryReadStatus ReadFoundCopy(int folder, const FoundCopy& copy, RecoveryInfo* info, std::string* text) {
    UniqueFd fd(::openat(folder, (copy.name + kCopySuffix).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // The copy is opened again by name, so one gone since the scan reads as Unreadable.
    if (fd.Get() < 0) return RecoveryReadStatus::Unreadable;
    return ReadRecoveryCopy(fd.Get(), info, text);
}

void DeleteFoundCopy(int folder, FoundCopy& copy) {
    ::unlinkat(folder, (copy.name + kCopySuffix).c_str(), 0);
    ::unlinkat(folder, (copy.name + kLockSuffix).c_str(), 0);
    copy.lock.Reset();
}

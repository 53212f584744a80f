#include "platform/safe_writer.h"
#include "platform/write_all.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <utility>
#include <vector>

namespace {

// Longest part of the target's name carried into the names of the temporary
// file and the copy, so that they stay within the file system's limit.
constexpr std::size_t kMaxTempBase = 200;
constexpr int kMaxLinkDepth = 40;
constexpr const char* kTempSuffix = ".orvik-tmp";
constexpr const char* kCopySuffix = ".orvik-old";
// Where the copy of the old content goes when the target's folder is not writable.
constexpr const char* kSpareCopyFolder = "/var/tmp";

std::string DirName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string HiddenName(const std::string& real, const char* suffix) {
    std::string base = BaseName(real);
    if (base.size() > kMaxTempBase) base.resize(kMaxTempBase);
    return "." + base + suffix;
}

std::string SpareCopyName(const struct stat& st) {
    char name[96];
    std::snprintf(name, sizeof name, "orvik-old-%llu-%llu", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return name;
}

bool RealPath(const std::string& path, std::string& out) {
    char* r = ::realpath(path.c_str(), nullptr);
    if (!r) return false;
    out = r;
    std::free(r);
    return true;
}

// The path that a write to `target` really lands on, following symbolic
// links. `exists` is false when that file does not exist yet (the target is
// missing, or is a link to a missing file); its folder must exist.
bool ResolveTarget(const std::string& target, std::string& real, bool& exists) {
    if (target.empty()) {
        errno = ENOENT;
        return false;
    }
    if (RealPath(target, real)) {
        exists = true;
        return true;
    }
    if (errno != ENOENT) return false;

    std::string path = target;
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) return false;  // changed under our feet
            std::string link(PATH_MAX, '\0');
            const ssize_t n = ::readlink(path.c_str(), &link[0], link.size());
            if (n < 0) return false;
            if (static_cast<std::size_t>(n) >= link.size()) {
                errno = ENAMETOOLONG;
                return false;
            }
            link.resize(static_cast<std::size_t>(n));
            path = !link.empty() && link[0] == '/' ? link : JoinPath(DirName(path), link);
            continue;
        }
        if (errno != ENOENT) return false;
        const std::string base = BaseName(path);
        if (base.empty() || base == "." || base == "..") {
            errno = EISDIR;
            return false;
        }
        std::string dir;
        if (!RealPath(DirName(path), dir)) return false;
        real = JoinPath(dir, base);
        exists = false;
        return true;
    }
    errno = ELOOP;
    return false;
}

bool PReadAll(int fd, char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;  // shorter than it was
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

// Copies size bytes between two files, in the kernel where it can.
bool CopyRange(int in, off_t inOffset, int out, off_t outOffset, std::uint64_t size) {
    bool kernel = true;
    std::vector<char> buffer;
    while (size > 0) {
        const std::size_t chunk = size < (std::uint64_t(1) << 30) ? static_cast<std::size_t>(size) : std::size_t(1) << 30;
        if (kernel) {
            loff_t from = inOffset, to = outOffset;
            const ssize_t n = ::copy_file_range(in, &from, out, &to, chunk, 0);
            if (n > 0) {
                inOffset += n;
                outOffset += n;
                size -= static_cast<std::uint64_t>(n);
                continue;
            }
            if (n == 0) {
                errno = EIO;
                return false;
            }
            if (errno == EINTR) continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
            kernel = false;
        }
        if (buffer.empty()) buffer.resize(1 << 20);
        const std::size_t part = std::min<std::uint64_t>(size, buffer.size());
        if (!PReadAll(in, buffer.data(), part, inOffset) || !WriteAll(out, buffer.data(), part, outOffset))
            return false;
        inOffset += static_cast<off_t>(part);
        outOffset += static_cast<off_t>(part);
        size -= part;
    }
    return true;
}

// Reading the mask means setting it; both programs are single-threaded.
mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The open file is still the one under this name in the folder.
bool StillNamed(int fd, int dirFd, const std::string& name) {
    struct stat a, b;
    return ::fstat(fd, &a) == 0 && ::fstatat(dirFd, name.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A new file for the writer in the folder, locked: without a name where the
// file system allows it (then *named is false), else under `name`. -1 when
// none can be made.
int CreateLocked(int dirFd, const std::string& name, bool* named) {
    int fd = ::openat(dirFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        *named = false;
        if (::flock(fd, LOCK_EX) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    fd = ::openat(dirFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) return -1;
    // Between the creation and the lock another writer may have taken the
    // name for a dead writer's file and removed it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !StillNamed(fd, dirFd, name)) {
        ::close(fd);
        errno = EBUSY;
        return -1;
    }
    *named = true;
    return fd;
}

// Gives an unnamed file a name in the folder; it must not exist yet.
bool LinkIn(int fd, int dirFd, const std::string& name) {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, proc, dirFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != ENOENT) return false;
    return ::linkat(fd, "", dirFd, name.c_str(), AT_EMPTY_PATH) == 0;  // no /proc
}

// Removes the named file when no live writer holds it (its writer has died).
void RemoveIfAbandoned(int dirFd, const std::string& name) {
    const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        StillNamed(fd, dirFd, name))
        ::unlinkat(dirFd, name.c_str(), 0);
    ::close(fd);
}

// --- The copy of the old content kept while a file is overwritten in place ---
//
// Layout: a header, the target's real path, then the old content. The
// header's `complete` is set only once the content is all there.
struct CopyHeader {
    char magic[8];
    std::uint64_t dev, ino, size, complete, pathLength;
};
constexpr char kCopyMagic[8] = {'O', 'R', 'V', 'I', 'K', 'O', 'L', 'D'};
constexpr off_t kHeaderSize = 64;
static_assert(sizeof(CopyHeader) <= kHeaderSize, "header");

// The places where a copy of this target's old content may be.
struct CopyPlace {
    std::string folder, name;
};
std::vector<CopyPlace> CopyPlaces(const std::string& real, const struct stat& st) {
    return {{DirName(real), HiddenName(real, kCopySuffix)}, {kSpareCopyFolder, SpareCopyName(st)}};
}

// Puts the old content of an interrupted in-place write back from the copy
// at one place. See FinishInterruptedWrite.
bool RestoreFrom(const CopyPlace& place, const std::string& real, const struct stat& st) {
    const int dirFd = ::open(place.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return true;  // no such folder, no copy
    const int fd = ::openat(dirFd, place.name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int e = errno;
        ::close(dirFd);
        if (e == ENOENT) return true;
        errno = e;  // a copy that is not ours to use: the file stays as it is
        return false;
    }
    bool ok = true;
    CopyHeader h{};
    struct stat cst;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        errno = EBUSY;  // a live writer is overwriting the file right now
        ok = false;
    } else if (!StillNamed(fd, dirFd, place.name) || ::fstat(fd, &cst) != 0 || !S_ISREG(cst.st_mode)) {
        // Removed meanwhile, or not a file of ours.
    } else if (cst.st_size < kHeaderSize || !PReadAll(fd, reinterpret_cast<char*>(&h), sizeof h, 0) ||
               std::memcmp(h.magic, kCopyMagic, sizeof kCopyMagic) != 0) {
        // Not a copy of ours: left alone.
    } else {
        std::string path(h.pathLength < PATH_MAX ? h.pathLength : 0, '\0');
        if (h.pathLength < PATH_MAX && PReadAll(fd, &path[0], path.size(), kHeaderSize) && path == real) {
            const bool usable = h.complete == 1 && h.dev == static_cast<std::uint64_t>(st.st_dev) &&
                                h.ino == static_cast<std::uint64_t>(st.st_ino) &&
                                static_cast<std::uint64_t>(cst.st_size) == kHeaderSize + h.pathLength + h.size;
            if (usable) {
                // The target was being overwritten: its old content goes back.
                FileSizeSignalHold hold;
                const int target = ::open(real.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
                ok = target >= 0 &&
                     CopyRange(fd, kHeaderSize + static_cast<off_t>(h.pathLength), target, 0, h.size) &&
                     ::ftruncate(target, static_cast<off_t>(h.size)) == 0 && ::fsync(target) == 0;
                const int e = errno;
                if (target >= 0 && ::close(target) != 0) ok = false;
                if (!ok) errno = e != 0 ? e : EIO;
            }
            // Otherwise the copy is stale: incomplete (the target was not
            // touched yet) or of an earlier file under this name.
            if (ok) ::unlinkat(dirFd, place.name.c_str(), 0);
        }
        // A copy made for another file (a name cut short alike) is left alone.
    }
    const int e = errno;
    ::close(fd);
    ::close(dirFd);
    errno = e;
    return ok;
}

bool FinishInterrupted(const std::string& real, const struct stat& st) {
    for (const CopyPlace& place : CopyPlaces(real, st))
        if (!RestoreFrom(place, real, st)) return false;
    return true;
}

// --- Extended attributes ---

// The names of a file's extended attributes (path, or fd when path is null).
bool ListAttributes(const char* path, int fd, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> list;
    for (;;) {
        const ssize_t size = path ? ::llistxattr(path, nullptr, 0) : ::flistxattr(fd, nullptr, 0);
        if (size < 0) return errno == ENOTSUP;  // the file system has none
        list.resize(static_cast<std::size_t>(size) + 1);
        const ssize_t n = path ? ::llistxattr(path, list.data(), list.size()) : ::flistxattr(fd, list.data(), list.size());
        if (n < 0) {
            if (errno == ERANGE) continue;
            return false;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(n);) {
            const std::string name(&list[i]);
            if (!name.empty()) names.push_back(name);
            i += name.size() + 1;
        }
        return true;
    }
}

bool GetAttribute(const char* path, int fd, const std::string& name, std::string& value) {
    for (;;) {
        const ssize_t size = path ? ::lgetxattr(path, name.c_str(), nullptr, 0) : ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t n = path ? ::lgetxattr(path, name.c_str(), &value[0], value.size())
                               : ::fgetxattr(fd, name.c_str(), &value[0], value.size());
        if (n >= 0) {
            value.resize(static_cast<std::size_t>(n));
            return true;
        }
        if (errno != ERANGE) return false;
    }
}

// Gives the file open as fd exactly the extended attributes of the file at
// path: each of them is set, and any the new file got on its own (an ACL
// inherited from the folder's default) is removed. False if any cannot be.
bool CarryAttributes(const std::string& path, int fd) {
    std::vector<std::string> from, to;
    if (!ListAttributes(path.c_str(), -1, from) || !ListAttributes(nullptr, fd, to)) return false;
    std::string value, current;
    for (const std::string& name : from) {
        if (!GetAttribute(path.c_str(), -1, name, value)) {
            if (errno == ENODATA) continue;  // removed meanwhile
            return false;
        }
        if (std::find(to.begin(), to.end(), name) != to.end() && GetAttribute(nullptr, fd, name, current) &&
            current == value)
            continue;
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
    }
    for (const std::string& name : to)
        if (std::find(from.begin(), from.end(), name) == from.end() && ::fremovexattr(fd, name.c_str()) != 0 &&
            errno != ENODATA)
            return false;
    return true;
}

}  // namespace

extern "C" void IgnoreFileSizeSignal(int) {}

void CatchFileSizeSignal() {
    struct sigaction action {};
    action.sa_handler = IgnoreFileSizeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &action, nullptr);
}

bool FinishInterruptedWrite(const std::string& target) {
    std::string real;
    bool exists = false;
    if (!ResolveTarget(target, real, exists)) return errno == ENOENT || errno == ENOTDIR;
    struct stat st;
    if (!exists || ::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    if (!FinishInterrupted(real, st)) return false;
    const int dirFd = ::open(DirName(real).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        RemoveIfAbandoned(dirFd, HiddenName(real, kTempSuffix));
        ::close(dirFd);
    }
    return true;
}

struct SafeFileWriter::Impl {
    enum class State { Fresh, Ready, Failed, Done };

    std::string target;
    bool flush = false;
    State state = State::Fresh;
    int error = 0;

    std::string real;            // the file that is really written
    bool exists = false;         // it existed when the write began
    struct stat st {};           // what it was then
    bool inPlace = false;        // overwrite `real` in place at Commit
    bool createdTarget = false;  // in place, the target was created by Begin
    int dirFd = -1;              // the target's folder (O_PATH)
    int fd = -1;                 // the temporary file, or the target in place
    std::string tempName;        // the temporary file's name in the folder
    bool tempNamed = false;      // it has that name now
    mode_t finalMode = 0;        // given to the temporary file at Commit
    std::string held;            // the new content, in place only
    std::function<bool()> stillValid;  // asked just before the target changes

    // The copy of the old content while the target is overwritten in place.
    int copyDirFd = -1, copyFd = -1;
    std::string copyName;

    ~Impl() {
        if (dirFd >= 0) ::close(dirFd);
    }

    SafeWriteStatus Fail(SafeWriteStatus status) {
        if (error == 0) error = errno != 0 ? errno : EIO;
        Discard();
        state = State::Failed;
        return status;
    }

    void Discard() {
        // Unnamed, the temporary file goes with its descriptor; named, it is
        // removed while still locked, so that it is surely ours.
        if (fd >= 0 && tempNamed && StillNamed(fd, dirFd, tempName)) ::unlinkat(dirFd, tempName.c_str(), 0);
        tempNamed = false;
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (createdTarget) ::unlink(real.c_str());
        createdTarget = false;
        DropCopy();
        std::string().swap(held);
    }

    void DropCopy() {
        if (copyFd >= 0) {
            if (!copyName.empty()) ::unlinkat(copyDirFd, copyName.c_str(), 0);
            ::close(copyFd);
        }
        if (copyDirFd >= 0) ::close(copyDirFd);
        copyFd = copyDirFd = -1;
        copyName.clear();
    }

    // False also when a live writer of the same file holds the name: the
    // target is then overwritten in place, with its old content kept aside.
    bool MakeTemp() {
        struct stat other;
        if (::fstatat(dirFd, tempName.c_str(), &other, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EBUSY;
            return false;
        }
        const int t = CreateLocked(dirFd, tempName, &tempNamed);
        if (t < 0) return false;
        fd = t;
        return true;
    }

    void DropTemp() {
        const int e = errno;
        if (tempNamed) ::unlinkat(dirFd, tempName.c_str(), 0);
        tempNamed = false;
        ::close(fd);
        fd = -1;
        errno = e;
    }

    // Gives the temporary file the target's owner and group; false if they
    // cannot be kept. The mode follows at Commit, so that the file stays
    // 0600 while it is written (and after fchown, which clears set-id bits).
    bool CopyOwner() {
        struct stat tst;
        if (::fstat(fd, &tst) != 0) return false;
        if (tst.st_uid == st.st_uid && tst.st_gid == st.st_gid) return true;
        return ::fchown(fd, st.st_uid, st.st_gid) == 0;
    }

    bool OpenInPlace() {
        inPlace = true;
        fd = ::open(real.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        return fd >= 0;
    }

    SafeWriteStatus Begin() {
        if (state != State::Fresh) {
            errno = EINVAL;
            return Fail(SafeWriteStatus::CannotCreate);
        }
        errno = 0;
        if (!ResolveTarget(target, real, exists)) return Fail(SafeWriteStatus::CannotCreate);
        dirFd = ::open(DirName(real).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) return Fail(SafeWriteStatus::CannotCreate);
        tempName = HiddenName(real, kTempSuffix);

        if (exists) {
            if (::stat(real.c_str(), &st) != 0) return Fail(SafeWriteStatus::CannotCreate);
            if (!S_ISREG(st.st_mode)) {
                errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
                return Fail(SafeWriteStatus::CannotCreate);
            }
            // The folder may allow a rename where the file itself is not ours
            // to change: the system's own check of the file decides.
            if (::faccessat(AT_FDCWD, real.c_str(), W_OK, AT_EACCESS) != 0) return Fail(SafeWriteStatus::CannotCreate);
            // An earlier write of this file that was interrupted is undone first.
            if (!FinishInterrupted(real, st) || ::stat(real.c_str(), &st) != 0)
                return Fail(SafeWriteStatus::CannotCreate);
            RemoveIfAbandoned(dirFd, tempName);

            finalMode = st.st_mode & 07777;
            inPlace = st.st_nlink > 1 || IsMountPoint();
            if (!inPlace) {
                if (!MakeTemp()) {
                    inPlace = true;
                } else if (!CopyOwner() || !CarryAttributes(real, fd)) {
                    DropTemp();
                    inPlace = true;
                }
            }
            if (inPlace) {
                if (!OpenInPlace()) return Fail(SafeWriteStatus::CannotCreate);
                // The new content is usually about as long as the old (a
                // conversion keeps it byte for byte): no doubling on the way.
                try {
                    held.reserve(static_cast<std::size_t>(st.st_size));
                } catch (const std::exception&) {
                    // Grows as it comes; Write reports if memory runs out.
                }
            }
        } else {
            RemoveIfAbandoned(dirFd, tempName);
            if (MakeTemp()) {
                finalMode = 0666 & ~CurrentUmask();
            } else {
                inPlace = true;
                fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
                if (fd < 0) return Fail(SafeWriteStatus::CannotCreate);
                createdTarget = true;
            }
        }
        state = State::Ready;
        return SafeWriteStatus::Ok;
    }

    // A file bind-mounted on its own cannot be replaced by a rename.
    bool IsMountPoint() const {
        struct statx sx;
        return ::statx(AT_FDCWD, real.c_str(), 0, STATX_BASIC_STATS, &sx) == 0 &&
               (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    }

    bool Write(const char* data, std::size_t size) {
        if (state != State::Ready) return false;
        if (inPlace) {
            try {
                held.append(data, size);
            } catch (const std::bad_alloc&) {
                errno = ENOMEM;
                Fail(SafeWriteStatus::WriteFailed);
                return false;
            }
            return true;
        }
        if (!WriteAll(fd, data, size)) {
            Fail(SafeWriteStatus::WriteFailed);
            return false;
        }
        return true;
    }

    // The rename cannot be used after all: the content written so far comes
    // back from the temporary file, which goes, and the target is
    // overwritten in place.
    SafeWriteStatus SwitchToInPlace() {
        struct stat tst;
        if (::fstat(fd, &tst) != 0) return Fail(SafeWriteStatus::WriteFailed);
        try {
            held.resize(static_cast<std::size_t>(tst.st_size));
        } catch (const std::exception&) {
            errno = ENOMEM;
            return Fail(SafeWriteStatus::WriteFailed);
        }
        if (!PReadAll(fd, &held[0], held.size(), 0)) return Fail(SafeWriteStatus::WriteFailed);
        DropTemp();
        if (!OpenInPlace()) return Fail(SafeWriteStatus::WriteFailed);
        return CommitInPlace();
    }

    SafeWriteStatus CommitByRename() {
        FileSizeSignalHold hold;
        // Again at the end: writing may have cleared a capability attribute.
        if (exists && !CarryAttributes(real, fd)) return SwitchToInPlace();
        if (::fchmod(fd, finalMode) != 0) return Fail(SafeWriteStatus::WriteFailed);
        if (flush && ::fsync(fd) != 0) return Fail(SafeWriteStatus::WriteFailed);
        if (!tempNamed) {
            if (!LinkIn(fd, dirFd, tempName)) {
                if (errno != EEXIST) return Fail(SafeWriteStatus::WriteFailed);
                RemoveIfAbandoned(dirFd, tempName);
                if (!LinkIn(fd, dirFd, tempName)) return Fail(SafeWriteStatus::WriteFailed);
            }
            tempNamed = true;
        }
        if (!StillValid()) return Fail(SafeWriteStatus::WriteFailed);
        if (::renameat(dirFd, tempName.c_str(), dirFd, BaseName(real).c_str()) != 0) {
            if (errno == EBUSY && exists) return SwitchToInPlace();
            return Fail(SafeWriteStatus::WriteFailed);
        }
        tempNamed = false;
        const int f = fd;
        fd = -1;
        if (::close(f) != 0) return Fail(SafeWriteStatus::WriteFailed);
        if (flush) {
            // Makes the rename itself durable; the content is already safe.
            const int d = ::open(DirName(real).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (d >= 0) {
                ::fsync(d);
                ::close(d);
            }
        }
        return SafeWriteStatus::Ok;
    }

    // A complete, locked copy of the target's old content, beside it or
    // else in the spare folder; false when none can be made.
    bool KeepOldContent(const struct stat& now) {
        for (const CopyPlace& place : CopyPlaces(real, st)) {
            copyDirFd = ::open(place.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            bool named = false;
            if (copyDirFd >= 0) copyFd = CreateLocked(copyDirFd, place.name, &named);
            if (copyFd >= 0) {
                if (named) copyName = place.name;
                CopyHeader h{};
                std::memcpy(h.magic, kCopyMagic, sizeof kCopyMagic);
                h.dev = static_cast<std::uint64_t>(now.st_dev);
                h.ino = static_cast<std::uint64_t>(now.st_ino);
                h.size = static_cast<std::uint64_t>(now.st_size);
                h.pathLength = real.size();
                const off_t body = kHeaderSize + static_cast<off_t>(real.size());
                const std::uint64_t done = 1;
                if (WriteAll(copyFd, reinterpret_cast<const char*>(&h), sizeof h, 0) &&
                    WriteAll(copyFd, real.data(), real.size(), kHeaderSize) &&
                    CopyRange(fd, 0, copyFd, body, h.size) &&
                    WriteAll(copyFd, reinterpret_cast<const char*>(&done), sizeof done,
                              static_cast<off_t>(offsetof(CopyHeader, complete))) &&
                    (!flush || ::fsync(copyFd) == 0) && (named || LinkIn(copyFd, copyDirFd, place.name))) {
                    copyName = place.name;
                    return true;
                }
            }
            const int e = errno;
            DropCopy();
            errno = e;
        }
        return false;
    }

    // Everything that can be checked before the first byte of the target
    // changes is checked first: the file-size limit and, where the file
    // grows, the disk space; then the old content is copied aside.
    SafeWriteStatus CommitInPlace() {
        FileSizeSignalHold hold;
        const std::size_t size = held.size();
        struct rlimit lim;
        if (::getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY &&
            static_cast<rlim_t>(size) > lim.rlim_cur) {
            errno = EFBIG;
            return Fail(SafeWriteStatus::WriteFailed);
        }
        struct stat now;
        if (::fstat(fd, &now) != 0) return Fail(SafeWriteStatus::WriteFailed);
        if (static_cast<off_t>(size) > now.st_size &&
            ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 && errno != EOPNOTSUPP &&
            errno != ENOSYS)
            return Fail(SafeWriteStatus::WriteFailed);
        if (!createdTarget && !KeepOldContent(now)) return Fail(SafeWriteStatus::WriteFailed);
        if (!StillValid()) return Fail(SafeWriteStatus::WriteFailed);
        if (!WriteAll(fd, held.data(), size, 0)) return Restore();
        if (static_cast<off_t>(size) < now.st_size && ::ftruncate(fd, static_cast<off_t>(size)) != 0)
            return Restore();
        if (flush && ::fsync(fd) != 0) return Restore();
        const int f = fd;
        fd = -1;
        if (::close(f) != 0) return Fail(SafeWriteStatus::WriteFailed);
        DropCopy();
        createdTarget = false;
        std::string().swap(held);
        return SafeWriteStatus::Ok;
    }

    // An overwrite that failed half-way: the old content goes back from the
    // copy (which stays, for the next write, if even that fails).
    SafeWriteStatus Restore() {
        if (error == 0) error = errno != 0 ? errno : EIO;
        if (copyFd >= 0) {
            CopyHeader h{};
            const bool back = PReadAll(copyFd, reinterpret_cast<char*>(&h), sizeof h, 0) &&
                              CopyRange(copyFd, kHeaderSize + static_cast<off_t>(h.pathLength), fd, 0, h.size) &&
                              ::ftruncate(fd, static_cast<off_t>(h.size)) == 0;
            if (!back) {
                ::close(copyFd);
                ::close(copyDirFd);
                copyFd = copyDirFd = -1;
                copyName.clear();
            }
        }
        return Fail(SafeWriteStatus::WriteFailed);
    }

    bool StillValid() {
        if (!stillValid || stillValid()) return true;
        errno = ESTALE;
        return false;
    }

    SafeWriteStatus Commit(const std::function<bool()>& check) {
        stillValid = check;
        if (state != State::Ready) {
            if (error == 0) error = EINVAL;
            return SafeWriteStatus::WriteFailed;
        }
        errno = 0;
        const SafeWriteStatus s = inPlace ? CommitInPlace() : CommitByRename();
        if (s == SafeWriteStatus::Ok) state = State::Done;
        return s;
    }
};

SafeFileWriter::SafeFileWriter(std::string target, bool flushToDisk) : m_impl(new Impl) {
    m_impl->target = std::move(target);
    m_impl->flush = flushToDisk;
}

SafeFileWriter::~SafeFileWriter() {
    if (m_impl->state != Impl::State::Done) m_impl->Discard();
}

SafeWriteStatus SafeFileWriter::Begin() { return m_impl->Begin(); }

bool SafeFileWriter::Write(const char* data, std::size_t size) { return m_impl->Write(data, size); }

SafeWriteStatus SafeFileWriter::Commit(const std::function<bool()>& stillValid) {
    return m_impl->Commit(stillValid);
}

bool SafeFileWriter::InPlace() const { return m_impl->inPlace; }

int SafeFileWriter::Error() const { return m_impl->error; }

SafeWriteStatus WriteFileSafely(const std::string& target, const std::string& content, bool flushToDisk) {
    SafeFileWriter w(target, flushToDisk);
    const SafeWriteStatus s = w.Begin();
    if (s != SafeWriteStatus::Ok) return s;
    if (!w.Write(content.data(), content.size())) return SafeWriteStatus::WriteFailed;
    return w.Commit();
}

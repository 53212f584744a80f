#include "platform/safe_writer.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <exception>
#include <new>
#include <utility>

namespace {

// Longest part of the target's name carried into the temporary file's name,
// so that the temporary name stays within the file system's limit.
constexpr std::size_t kMaxTempBase = 200;
constexpr int kMaxLinkDepth = 40;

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

bool PWriteAll(int fd, const char* data, std::size_t size, off_t offset) {
    while (size > 0) {
        const std::size_t chunk = size < (std::size_t(1) << 30) ? size : (std::size_t(1) << 30);
        const ssize_t n = ::pwrite(fd, data, chunk, offset);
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
        offset += n;
    }
    return true;
}

// Reading the mask means setting it; both programs are single-threaded.
mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

}  // namespace

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const std::size_t chunk = size < (std::size_t(1) << 30) ? size : (std::size_t(1) << 30);
        const ssize_t n = ::write(fd, data, chunk);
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
    }
    return true;
}

struct SafeFileWriter::Impl {
    enum class State { Fresh, Ready, Failed, Done };

    std::string target;
    bool flush = false;
    State state = State::Fresh;
    int error = 0;

    std::string real;           // the file that is really written
    bool exists = false;        // it existed when the write began
    bool inPlace = false;       // overwrite `real` in place at Commit
    bool createdTarget = false; // in place, the target was created by Begin
    int fd = -1;                // the temporary file, or the target in place
    std::string tempPath;
    mode_t finalMode = 0;       // given to the temporary file at Commit
    std::string held;           // the new content, in place only

    SafeWriteStatus Fail(SafeWriteStatus status) {
        if (error == 0) error = errno != 0 ? errno : EIO;
        Discard();
        state = State::Failed;
        return status;
    }

    void Discard() {
        if (fd >= 0) ::close(fd);
        fd = -1;
        if (!tempPath.empty()) ::unlink(tempPath.c_str());
        tempPath.clear();
        if (createdTarget) ::unlink(real.c_str());
        createdTarget = false;
        std::string().swap(held);
    }

    // A hidden file beside the target, mode 0600; false if none can be made.
    bool MakeTemp() {
        std::string base = BaseName(real);
        if (base.size() > kMaxTempBase) base.resize(kMaxTempBase);
        std::string name = JoinPath(DirName(real), "." + base + ".XXXXXX");
        const int tfd = ::mkostemp(&name[0], O_CLOEXEC);
        if (tfd < 0) return false;
        fd = tfd;
        tempPath = name;
        return true;
    }

    void DropTemp() {
        ::close(fd);
        fd = -1;
        ::unlink(tempPath.c_str());
        tempPath.clear();
    }

    // Gives the temporary file the target's owner and group; false if they
    // cannot be kept. The mode follows at Commit, so that the file stays
    // 0600 while it is written (and after fchown, which clears set-id bits).
    bool CopyOwner(const struct stat& st) {
        struct stat tst;
        if (::fstat(fd, &tst) != 0) return false;
        if (tst.st_uid == st.st_uid && tst.st_gid == st.st_gid) return true;
        return ::fchown(fd, st.st_uid, st.st_gid) == 0;
    }

    SafeWriteStatus Begin() {
        if (state != State::Fresh) {
            errno = EINVAL;
            return Fail(SafeWriteStatus::CannotCreate);
        }
        errno = 0;
        if (!ResolveTarget(target, real, exists)) return Fail(SafeWriteStatus::CannotCreate);

        if (exists) {
            struct stat st;
            if (::stat(real.c_str(), &st) != 0) return Fail(SafeWriteStatus::CannotCreate);
            if (!S_ISREG(st.st_mode)) {
                errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
                return Fail(SafeWriteStatus::CannotCreate);
            }
            // The folder may allow a rename where the file itself is not ours
            // to change: the file's own permission decides.
            if (::access(real.c_str(), W_OK) != 0) return Fail(SafeWriteStatus::CannotCreate);
            if (::geteuid() == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
                errno = EACCES;
                return Fail(SafeWriteStatus::CannotCreate);
            }
            inPlace = st.st_nlink > 1;
            if (!inPlace) {
                if (!MakeTemp()) {
                    inPlace = true;
                } else if (!CopyOwner(st)) {
                    DropTemp();
                    inPlace = true;
                }
                finalMode = st.st_mode & 07777;
            }
            if (inPlace) {
                fd = ::open(real.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
                if (fd < 0) return Fail(SafeWriteStatus::CannotCreate);
                // The new content is usually about as long as the old (a
                // conversion keeps it byte for byte): no doubling on the way.
                try {
                    held.reserve(static_cast<std::size_t>(st.st_size));
                } catch (const std::exception&) {
                    // Grows as it comes; Write reports if memory runs out.
                }
            }
        } else if (MakeTemp()) {
            finalMode = 0666 & ~CurrentUmask();
        } else {
            inPlace = true;
            fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (fd < 0) return Fail(SafeWriteStatus::CannotCreate);
            createdTarget = true;
        }
        state = State::Ready;
        return SafeWriteStatus::Ok;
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

    SafeWriteStatus CommitByRename() {
        if (::fchmod(fd, finalMode) != 0) return Fail(SafeWriteStatus::WriteFailed);
        if (flush && ::fsync(fd) != 0) return Fail(SafeWriteStatus::WriteFailed);
        const int f = fd;
        fd = -1;
        if (::close(f) != 0) return Fail(SafeWriteStatus::WriteFailed);
        if (::rename(tempPath.c_str(), real.c_str()) != 0) return Fail(SafeWriteStatus::WriteFailed);
        tempPath.clear();
        if (flush) {
            // Makes the rename itself durable; the content is already safe.
            const int dfd = ::open(DirName(real).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dfd >= 0) {
                ::fsync(dfd);
                ::close(dfd);
            }
        }
        return SafeWriteStatus::Ok;
    }

    // Everything that can be checked before the first byte of the target
    // changes is checked first: the file-size limit and, where the file
    // grows, the disk space.
    SafeWriteStatus CommitInPlace() {
        const std::size_t size = held.size();
        struct rlimit lim;
        if (::getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY &&
            static_cast<rlim_t>(size) > lim.rlim_cur) {
            errno = EFBIG;
            return Fail(SafeWriteStatus::WriteFailed);
        }
        struct stat st;
        if (::fstat(fd, &st) != 0) return Fail(SafeWriteStatus::WriteFailed);
        if (static_cast<off_t>(size) > st.st_size &&
            ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 && errno != EOPNOTSUPP &&
            errno != ENOSYS)
            return Fail(SafeWriteStatus::WriteFailed);
        if (!PWriteAll(fd, held.data(), size, 0)) return Fail(SafeWriteStatus::WriteFailed);
        if (static_cast<off_t>(size) < st.st_size && ::ftruncate(fd, static_cast<off_t>(size)) != 0)
            return Fail(SafeWriteStatus::WriteFailed);
        if (flush && ::fsync(fd) != 0) return Fail(SafeWriteStatus::WriteFailed);
        const int f = fd;
        fd = -1;
        if (::close(f) != 0) return Fail(SafeWriteStatus::WriteFailed);
        createdTarget = false;
        std::string().swap(held);
        return SafeWriteStatus::Ok;
    }

    SafeWriteStatus Commit() {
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

SafeWriteStatus SafeFileWriter::Commit() { return m_impl->Commit(); }

bool SafeFileWriter::InPlace() const { return m_impl->inPlace; }

int SafeFileWriter::Error() const { return m_impl->error; }

SafeWriteStatus WriteFileSafely(const std::string& target, const std::string& content, bool flushToDisk) {
    SafeFileWriter w(target, flushToDisk);
    const SafeWriteStatus s = w.Begin();
    if (s != SafeWriteStatus::Ok) return s;
    if (!w.Write(content.data(), content.size())) return SafeWriteStatus::WriteFailed;
    return w.Commit();
}

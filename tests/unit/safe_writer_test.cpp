#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/file.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/safe_writer.h"
#include "tests/support/files.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

class SafeWriterTest : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = testing::TempDir() + "safewriter.XXXXXX";
        ASSERT_NE(::mkdtemp(&tmpl[0]), nullptr);
        m_dir = tmpl;
        ::chmod(m_dir.c_str(), 0755);
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    static void Put(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
        std::ofstream(path, std::ios::binary) << bytes;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }
    static std::string Get(const std::string& path) { return ReadFile(path); }
    static std::vector<std::string> List(const std::string& dir) { return FolderNames(dir); }
    static struct stat Stat(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return st;
    }

    std::string m_dir;
};

using Names = std::vector<std::string>;

// Runs `body` in a child process as the unprivileged user and returns its
// exit status; -1 where that is impossible or pointless (not root, or the
// machine does not enforce permissions), with the reason in `why`.
int RunAsNobody(const std::string& probe, const std::function<int()>& body, std::string& why) {
    if (::geteuid() != 0) {
        why = "switching to an unprivileged user needs root";
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) ::_exit(200);
        // A root-only file that opens all the same: permissions are not enforced.
        const int fd = ::open(probe.c_str(), O_RDONLY);
        if (fd >= 0) ::_exit(201);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 255;
    if (code == 200 || code == 201) {
        why = code == 200 ? "cannot switch to the user nobody" : "this machine does not enforce file permissions";
        return -1;
    }
    return code;
}

// What a child reports: the status of the write and whether it went in place.
int Outcome(SafeWriteStatus s, bool inPlace) { return static_cast<int>(s) * 10 + (inPlace ? 1 : 0); }

int WriteAndReport(const std::string& path, const std::string& content) {
    SafeFileWriter w(path, false);
    SafeWriteStatus s = w.Begin();
    if (s == SafeWriteStatus::Ok) s = w.Write(content.data(), content.size()) ? w.Commit() : SafeWriteStatus::WriteFailed;
    return Outcome(s, w.InPlace());
}

}  // namespace

TEST_F(SafeWriterTest, ReplacesContentKeepingModeWithNoTempLeft) {
    for (bool flush : {false, true}) {
        SCOPED_TRACE(flush);
        const std::string target = Path("report.rep");
        Put(target, "old content\r\n", 0751);
        const ino_t before = Stat(target).st_ino;

        SafeFileWriter w(target, flush);
        ASSERT_EQ(w.Begin(), SafeWriteStatus::Ok);
        ASSERT_TRUE(w.Write("new ", 4));
        ASSERT_TRUE(w.Write("text\n", 5));
        EXPECT_FALSE(w.InPlace());

        // While it is written, the new content has no name: nothing beside
        // the target could outlive the writer.
        EXPECT_EQ(List(m_dir), Names{"report.rep"});
        EXPECT_EQ(Get(target), "old content\r\n");

        ASSERT_EQ(w.Commit(), SafeWriteStatus::Ok);
        EXPECT_EQ(Get(target), "new text\n");
        EXPECT_EQ(Stat(target).st_mode & 07777, 0751u);
        EXPECT_NE(Stat(target).st_ino, before);  // replaced, not rewritten
        EXPECT_EQ(List(m_dir), Names{"report.rep"});
    }
}

TEST_F(SafeWriterTest, NewFileGetsTheUsualMode) {
    const mode_t old = ::umask(027);
    EXPECT_EQ(WriteFileSafely(Path("new.let"), "abc", true), SafeWriteStatus::Ok);
    ::umask(old);
    EXPECT_EQ(Get(Path("new.let")), "abc");
    EXPECT_EQ(Stat(Path("new.let")).st_mode & 07777, 0640u);
    EXPECT_EQ(List(m_dir), Names{"new.let"});
}

TEST_F(SafeWriterTest, SymbolicLinksStayLinks) {
    ASSERT_EQ(::mkdir(Path("sub").c_str(), 0755), 0);
    Put(Path("real.rep"), "old");
    ASSERT_EQ(::symlink("../real.rep", Path("sub/link.rep").c_str()), 0);
    ASSERT_EQ(::symlink("../missing.rep", Path("sub/dangling.rep").c_str()), 0);

    EXPECT_EQ(WriteFileSafely(Path("sub/link.rep"), "through the link", false), SafeWriteStatus::Ok);
    EXPECT_EQ(WriteFileSafely(Path("sub/dangling.rep"), "created", false), SafeWriteStatus::Ok);

    EXPECT_TRUE(S_ISLNK(Stat(Path("sub/link.rep")).st_mode));
    EXPECT_TRUE(S_ISLNK(Stat(Path("sub/dangling.rep")).st_mode));
    EXPECT_EQ(Get(Path("real.rep")), "through the link");
    EXPECT_EQ(Get(Path("missing.rep")), "created");
    EXPECT_EQ(List(m_dir), (Names{"missing.rep", "real.rep", "sub"}));
    EXPECT_EQ(List(Path("sub")), (Names{"dangling.rep", "link.rep"}));
}

TEST_F(SafeWriterTest, HardLinksAllSeeTheNewContent) {
    Put(Path("a.rep"), "0123456789", 0640);
    ASSERT_EQ(::link(Path("a.rep").c_str(), Path("b.rep").c_str()), 0);
    const ino_t ino = Stat(Path("a.rep")).st_ino;

    for (const std::string& content : {std::string("a longer content than before"), std::string("short")}) {
        SafeFileWriter w(Path("a.rep"), false);
        ASSERT_EQ(w.Begin(), SafeWriteStatus::Ok);
        EXPECT_TRUE(w.InPlace());
        ASSERT_TRUE(w.Write(content.data(), content.size()));
        EXPECT_EQ(Get(Path("b.rep")), content == "short" ? "a longer content than before" : "0123456789");
        ASSERT_EQ(w.Commit(), SafeWriteStatus::Ok);
        EXPECT_EQ(Get(Path("b.rep")), content);
    }
    EXPECT_EQ(Stat(Path("a.rep")).st_ino, ino);
    EXPECT_EQ(Stat(Path("b.rep")).st_nlink, 2u);
    EXPECT_EQ(Stat(Path("a.rep")).st_mode & 07777, 0640u);
    EXPECT_EQ(List(m_dir), (Names{"a.rep", "b.rep"}));
}

TEST_F(SafeWriterTest, RefusesWhatCannotBeWritten) {
    ASSERT_EQ(::mkdir(Path("folder").c_str(), 0755), 0);
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    const std::string cases[] = {
        Path("folder"), Path("fifo"), Path("no/such/folder.rep"), "/dev/null", "",
    };
    for (const std::string& target : cases) {
        SCOPED_TRACE(target);
        SafeFileWriter w(target, false);
        EXPECT_EQ(w.Begin(), SafeWriteStatus::CannotCreate);
        EXPECT_NE(w.Error(), 0);
        EXPECT_FALSE(w.Write("x", 1));
        EXPECT_EQ(w.Commit(), SafeWriteStatus::WriteFailed);
        EXPECT_EQ(WriteFileSafely(target, "x", true), SafeWriteStatus::CannotCreate);
    }
    EXPECT_TRUE(List(Path("folder")).empty());
    EXPECT_EQ(List(m_dir), (Names{"fifo", "folder"}));
}

// A file without write bits is refused only where the system refuses it:
// root may write it (and it keeps its mode), its unprivileged owner may not.
TEST_F(SafeWriterTest, ReadOnlyFileFollowsTheSystemsCheck) {
    Put(Path("probe"), "", 0600);
    Put(Path("readonly.rep"), "keep me", 0444);
    ASSERT_EQ(::chown(Path("readonly.rep").c_str(), kNobody, kNogroup), 0);
    std::string why;
    const int outcome = RunAsNobody(Path("probe"), [&] { return WriteAndReport(Path("readonly.rep"), "by nobody"); }, why);
    if (outcome < 0) GTEST_SKIP() << why;
    EXPECT_EQ(outcome, Outcome(SafeWriteStatus::CannotCreate, false));
    EXPECT_EQ(Get(Path("readonly.rep")), "keep me");

    EXPECT_EQ(WriteFileSafely(Path("readonly.rep"), "by root", true), SafeWriteStatus::Ok);
    EXPECT_EQ(Get(Path("readonly.rep")), "by root");
    EXPECT_EQ(Stat(Path("readonly.rep")).st_mode & 07777, 0444u);
    EXPECT_EQ(Stat(Path("readonly.rep")).st_uid, kNobody);
    EXPECT_EQ(List(m_dir), (Names{"probe", "readonly.rep"}));
}

TEST_F(SafeWriterTest, AbandonedWriteLeavesNoTrace) {
    Put(Path("x.rep"), "before");
    {
        SafeFileWriter w(Path("x.rep"), false);
        ASSERT_EQ(w.Begin(), SafeWriteStatus::Ok);
        ASSERT_TRUE(w.Write("after", 5));
    }
    {
        SafeFileWriter w(Path("fresh.rep"), false);
        ASSERT_EQ(w.Begin(), SafeWriteStatus::Ok);
    }
    EXPECT_EQ(Get(Path("x.rep")), "before");
    EXPECT_EQ(List(m_dir), Names{"x.rep"});
}

// A write that fails half-way (here the file-size limit, as `ulimit -f`
// sets it, with SIGXFSZ at its default, which ends the process) is
// reported, and leaves the target as it was and no temporary file,
// whichever way the writer was going.
TEST_F(SafeWriterTest, FailedWriteLeavesTargetUntouched) {
    Put(Path("plain.rep"), "plain before");
    Put(Path("linked.rep"), "linked before");
    ASSERT_EQ(::link(Path("linked.rep").c_str(), Path("other.rep").c_str()), 0);
    const Names files = {"linked.rep", "other.rep", "plain.rep"};

    const std::string big(64 * 1024, 'x');
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit lim = old;
    lim.rlim_cur = 4096;
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_DFL);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lim), 0);

    const SafeWriteStatus plain = WriteFileSafely(Path("plain.rep"), big, false);
    const SafeWriteStatus linked = WriteFileSafely(Path("linked.rep"), big, false);
    const SafeWriteStatus fresh = WriteFileSafely(Path("fresh.rep"), big, false);
    SafeFileWriter streamed(Path("plain.rep"), true);
    const SafeWriteStatus begun = streamed.Begin();
    bool wrote = true;
    for (int i = 0; i < 16 && wrote; ++i) wrote = streamed.Write(big.data(), 1024);
    const SafeWriteStatus committed = streamed.Commit();

    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(plain, SafeWriteStatus::WriteFailed);
    EXPECT_EQ(linked, SafeWriteStatus::WriteFailed);
    EXPECT_EQ(fresh, SafeWriteStatus::WriteFailed);
    EXPECT_EQ(begun, SafeWriteStatus::Ok);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(committed, SafeWriteStatus::WriteFailed);
    EXPECT_EQ(streamed.Error(), EFBIG);
    EXPECT_EQ(Get(Path("plain.rep")), "plain before");
    EXPECT_EQ(Get(Path("linked.rep")), "linked before");
    EXPECT_EQ(List(m_dir), files);
}

TEST_F(SafeWriterTest, UnprivilegedUserIsRefusedWhereTheFileIsNotHis) {
    Put(Path("probe"), "", 0600);
    ASSERT_EQ(::mkdir(Path("open").c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(Path("closed").c_str(), 0755), 0);
    Put(Path("open/roots.rep"), "root's", 0644);         // folder would allow a rename
    Put(Path("open/shared.rep"), "shared", 0666);        // owner root cannot be kept
    Put(Path("closed/shared.rep"), "shared", 0666);      // no temporary file possible
    ASSERT_EQ(::chmod(Path("open").c_str(), 0777), 0);  // whatever the umask made of it

    struct Case {
        std::string target;
        int outcome;
        std::string after;
    };
    const Case cases[] = {
        {Path("open/roots.rep"), Outcome(SafeWriteStatus::CannotCreate, false), "root's"},
        {Path("open/shared.rep"), Outcome(SafeWriteStatus::Ok, true), "by nobody"},
        {Path("closed/shared.rep"), Outcome(SafeWriteStatus::Ok, true), "by nobody"},
        {Path("closed/new.rep"), Outcome(SafeWriteStatus::CannotCreate, true), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::string why;
        const int outcome = RunAsNobody(Path("probe"), [&] { return WriteAndReport(c.target, "by nobody"); }, why);
        if (outcome < 0) GTEST_SKIP() << why;
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(Get(c.target), c.after);
    }
    EXPECT_EQ(Stat(Path("open/shared.rep")).st_uid, 0u);
    EXPECT_EQ(Stat(Path("open/shared.rep")).st_mode & 07777, 0666u);
    EXPECT_EQ(List(Path("open")), (Names{"roots.rep", "shared.rep"}));
    EXPECT_EQ(List(Path("closed")), Names{"shared.rep"});
}

namespace {

// A POSIX access ACL in the kernel's extended-attribute form.
struct AclEntry {
    std::uint16_t tag, perm;
    std::uint32_t id;
};
std::string AclValue(const std::vector<AclEntry>& entries) {
    std::string value(4, '\0');
    const std::uint32_t version = 2;
    std::memcpy(&value[0], &version, 4);
    for (const AclEntry& e : entries) value.append(reinterpret_cast<const char*>(&e), sizeof e);
    return value;
}
constexpr std::uint16_t kUserObj = 1, kUser = 2, kGroupObj = 4, kMask = 0x10, kOther = 0x20;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

std::vector<std::pair<std::string, std::string>> Attributes(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> out;
    char list[4096];
    const ssize_t n = ::llistxattr(path.c_str(), list, sizeof list);
    for (ssize_t i = 0; i < n; i += static_cast<ssize_t>(std::strlen(list + i)) + 1) {
        char value[4096];
        const ssize_t v = ::lgetxattr(path.c_str(), list + i, value, sizeof value);
        out.emplace_back(list + i, std::string(value, v > 0 ? static_cast<std::size_t>(v) : 0));
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Every extended attribute goes with the new content, the ACL included (a
// user it grants writing keeps it, and the group bits, which are the ACL's
// mask, stay as they were); a default ACL of the folder does not slip in.
TEST_F(SafeWriterTest, ExtendedAttributesAndAclAreCarried) {
    const std::string acl = AclValue({{kUserObj, 6, kNoId}, {kUser, 6, kNobody}, {kGroupObj, 4, kNoId},
                                      {kMask, 6, kNoId}, {kOther, 4, kNoId}});
    const std::string folderDefault =
        AclValue({{kUserObj, 7, kNoId}, {kUser, 7, kNobody}, {kGroupObj, 5, kNoId}, {kMask, 7, kNoId}, {kOther, 5, kNoId}});
    Put(Path("with.rep"), "old", 0644);
    Put(Path("plain.rep"), "old", 0644);
    if (::setxattr(Path("with.rep").c_str(), "user.note", "kept", 4, 0) != 0 ||
        ::setxattr(Path("with.rep").c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
        ::setxattr(m_dir.c_str(), "system.posix_acl_default", folderDefault.data(), folderDefault.size(), 0) != 0)
        GTEST_SKIP() << "this file system has no user attributes or ACLs: " << std::strerror(errno);
    const auto before = Attributes(Path("with.rep"));
    ASSERT_EQ(before.size(), 2u);
    const mode_t mode = Stat(Path("with.rep")).st_mode & 07777;
    EXPECT_EQ(mode, 0664u);  // the mask shows as the group bits

    for (const char* name : {"with.rep", "plain.rep"}) {
        SCOPED_TRACE(name);
        const ino_t ino = Stat(Path(name)).st_ino;
        SafeFileWriter w(Path(name), true);
        ASSERT_EQ(w.Begin(), SafeWriteStatus::Ok);
        EXPECT_FALSE(w.InPlace());
        ASSERT_TRUE(w.Write("new", 3));
        ASSERT_EQ(w.Commit(), SafeWriteStatus::Ok);
        EXPECT_NE(Stat(Path(name)).st_ino, ino);
        EXPECT_EQ(Get(Path(name)), "new");
    }
    EXPECT_EQ(Attributes(Path("with.rep")), before);
    EXPECT_EQ(Stat(Path("with.rep")).st_mode & 07777, mode);
    EXPECT_TRUE(Attributes(Path("plain.rep")).empty());
    EXPECT_EQ(Stat(Path("plain.rep")).st_mode & 07777, 0644u);

    // The user the ACL lets write still may.
    Put(Path("probe"), "", 0600);
    std::string why;
    const int outcome = RunAsNobody(Path("probe"), [&] { return WriteAndReport(Path("with.rep"), "by nobody"); }, why);
    if (outcome < 0) GTEST_SKIP() << why;
    EXPECT_EQ(outcome, Outcome(SafeWriteStatus::Ok, true));  // the owner root cannot be kept by nobody
    EXPECT_EQ(Get(Path("with.rep")), "by nobody");
    EXPECT_EQ(Attributes(Path("with.rep")), before);
    EXPECT_EQ(List(m_dir), (Names{"plain.rep", "probe", "with.rep"}));
}

// A temporary file left by a writer that died (no lock on it) is removed by
// the next write of that file; one that a live writer holds is not.
TEST_F(SafeWriterTest, DeadWritersTemporaryFileIsRemovedLiveOneKept) {
    Put(Path("a.rep"), "a");
    Put(Path(".a.rep.orvik-tmp"), "half of a dead writer's");
    Put(Path("b.rep"), "b");
    Put(Path(".b.rep.orvik-tmp"), "a live writer's");
    const int live = ::open(Path(".b.rep.orvik-tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    // The lock is the other process's: the writer runs in a child.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool ok = WriteFileSafely(Path("a.rep"), "A", false) == SafeWriteStatus::Ok &&
                        WriteFileSafely(Path("b.rep"), "B", false) == SafeWriteStatus::Ok;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(live);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Get(Path("a.rep")), "A");
    EXPECT_EQ(Get(Path("b.rep")), "B");
    EXPECT_EQ(List(m_dir), (Names{".b.rep.orvik-tmp", "a.rep", "b.rep"}));
}

namespace {

std::uint64_t BytesWritten(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

// Polls until done() or the child has ended; kills the child with SIGKILL
// right away when done() came first. True when it was killed that way.
bool KillWhen(pid_t pid, const std::function<bool()>& done) {
    for (int i = 0; i < 600000; ++i) {
        if (done()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return true;
        }
        int status;
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        ::usleep(100);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return false;
}

}  // namespace

// A save (flushed, as the editor's) killed with SIGKILL half-way through a
// 100 MB file: the file is whole and nothing is beside it, whichever way the
// writer was going; after an in-place overwrite the copy of the old content
// is the one thing left, and the next write or read of the file puts the
// old content back and removes it.
TEST_F(SafeWriterTest, KilledSaveLeavesTheFileWhole) {
    const std::string before(100u << 20, 'o');
    const std::string after(100u << 20, 'n');
    Put(Path("plain.rep"), before);
    Put(Path("linked.rep"), before);
    ASSERT_EQ(::link(Path("linked.rep").c_str(), Path("other.rep").c_str()), 0);

    for (const char* name : {"plain.rep", "linked.rep"}) {
        SCOPED_TRACE(name);
        const std::string target = Path(name);
        const bool linked = std::string(name) == "linked.rep";
        const pid_t pid = ::fork();
        if (pid == 0) ::_exit(WriteFileSafely(target, after, true) == SafeWriteStatus::Ok ? 0 : 1);
        const std::string copy = Path(std::string(".") + name + ".orvik-old");
        struct stat st;
        const bool killed = KillWhen(pid, [&] {
            return linked ? ::stat(copy.c_str(), &st) == 0 : BytesWritten(pid) > (30u << 20);
        });
        ASSERT_TRUE(killed) << "the save ended before it could be killed";
        if (!linked) {
            EXPECT_TRUE(Get(target) == before);
            EXPECT_EQ(List(m_dir), (Names{"linked.rep", "other.rep", "plain.rep"}));
            continue;
        }
        EXPECT_EQ(List(m_dir), (Names{".linked.rep.orvik-old", "linked.rep", "other.rep", "plain.rep"}));
        ASSERT_TRUE(FinishInterruptedWrite(target));
        EXPECT_TRUE(Get(target) == before);
        EXPECT_TRUE(Get(Path("other.rep")) == before);
        EXPECT_EQ(List(m_dir), (Names{"linked.rep", "other.rep", "plain.rep"}));
    }
}

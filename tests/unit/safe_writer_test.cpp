#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/safe_writer.h"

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
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<std::string> List(const std::string& dir) {
        std::vector<std::string> names;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = ::readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..") names.push_back(n);
            }
            ::closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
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

        // While it is written, the new content sits in a hidden 0600 file.
        const Names during = List(m_dir);
        ASSERT_EQ(during.size(), 2u);
        const std::string temp = during[0] == "report.rep" ? during[1] : during[0];
        EXPECT_EQ(temp.rfind(".report.rep", 0), 0u) << temp;
        EXPECT_EQ(Stat(Path(temp)).st_mode & 07777, 0600u);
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

// A read-only file is refused whoever runs this, root included: the
// writer keeps a file's read-only mark even where the system would not.
TEST_F(SafeWriterTest, RefusesWhatCannotBeWritten) {
    ASSERT_EQ(::mkdir(Path("folder").c_str(), 0755), 0);
    Put(Path("readonly.rep"), "keep me", 0444);
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0644), 0);
    const std::string cases[] = {
        Path("folder"), Path("readonly.rep"), Path("fifo"), Path("no/such/folder.rep"), "/dev/null", "",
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
    EXPECT_EQ(Get(Path("readonly.rep")), "keep me");
    EXPECT_TRUE(List(Path("folder")).empty());
    EXPECT_EQ(List(m_dir), (Names{"fifo", "folder", "readonly.rep"}));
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
// sets it, with SIGXFSZ ignored) leaves the target as it was and no
// temporary file, whichever way the writer was going.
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
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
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

// cpshift under faults, as a careful user's machine can produce them: killed
// mid-file, a file that is a bind mount, a file system that fills up, a
// file that another process appends to, extended attributes and ACLs.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <functional>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/files.h"

namespace {

using Names = std::vector<std::string>;

// One line of DOS Greek and what cpshift makes of it.
const std::string kDosLine = "\x80\x98\xB3 line\r\n";
const std::string kWinLine = "\xC1\xE1| line\r\n";

std::string Lines(const std::string& line, std::size_t bytes) {
    std::string s;
    s.reserve(bytes + line.size());
    while (s.size() < bytes) s += line;
    return s;
}

class CpshiftFaultTest : public testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = testing::TempDir() + "cpshift-faults.XXXXXX";
        ASSERT_NE(::mkdtemp(&tmpl[0]), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name) const { return ReadFile(Path(name)); }
    static Names ListOf(const std::string& dir) { return FolderNames(dir); }
    Names List() const { return ListOf(m_dir); }

    ProcessResult Run(std::vector<std::string> args) const {
        args.insert(args.begin(), CPSHIFT_PATH);
        ProcessOptions options;
        options.cwd = m_dir;
        return RunProcess(args, options);
    }
    // Runs a shell script in a mount namespace of its own (root only).
    ProcessResult RunUnshared(const std::string& script) const {
        return RunProcess({"/usr/bin/unshare", "-m", "--propagation", "private", "/bin/sh", "-c", script});
    }
    std::string CannotUnshare() const {
        if (::geteuid() != 0) return "mount namespaces need root";
        if (::access("/usr/bin/unshare", X_OK) != 0) return "unshare is not installed";
        const ProcessResult r = RunUnshared("mount -t tmpfs -o size=64k tmpfs '" + m_dir + "'");
        return r.status == 0 ? std::string() : "cannot mount in a namespace of its own: " + r.err;
    }

    // Starts cpshift on the file without waiting for it.
    pid_t Start(const std::string& name) const {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::signal(SIGXFSZ, SIG_DFL);
            if (::chdir(m_dir.c_str()) != 0) ::_exit(126);
            ::execl(CPSHIFT_PATH, CPSHIFT_PATH, name.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }
    static std::uint64_t BytesRead(pid_t pid) {
        std::ifstream io("/proc/" + std::to_string(pid) + "/io");
        std::string key;
        std::uint64_t value = 0;
        while (io >> key >> value)
            if (key == "rchar:") return value;
        return 0;
    }
    static void KillNow(pid_t pid) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    bool WaitUntil(const std::function<bool()>& done, pid_t alive, int timeoutMs = 60000) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            int status;
            if (::waitpid(alive, &status, WNOHANG) == alive) return false;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    std::string m_dir;
};

}  // namespace

// Killed while it converts a 100 MB file, cpshift leaves the file whole and
// nothing beside it; the next run converts it once.
TEST_F(CpshiftFaultTest, KilledMidFileLeavesItWholeAndNoStrayFile) {
    const std::string dos = Lines(kDosLine, 100u << 20);
    const std::string win = Lines(kWinLine, 100u << 20);
    Put("big.rep", dos);
    const pid_t pid = Start("big.rep");
    ASSERT_TRUE(WaitUntil([&] { return BytesRead(pid) > (30u << 20); }, pid)) << "cpshift ended too early";
    KillNow(pid);
    EXPECT_TRUE(Get("big.rep") == dos) << "the file is not whole after the kill";
    EXPECT_EQ(List(), Names{"big.rep"});

    const ProcessResult r = Run({"big.rep"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Get("big.rep") == win);
    EXPECT_EQ(List(), Names{"big.rep"});
}

// A hard-linked file is overwritten in place. Killed during the overwrite,
// cpshift leaves the complete copy of the old content beside it; the next
// run puts that back, removes the copy and converts the file once.
TEST_F(CpshiftFaultTest, KilledMidOverwriteInPlaceIsUndoneByTheNextRun) {
    const std::string dos = Lines(kDosLine, 100u << 20);
    const std::string win = Lines(kWinLine, 100u << 20);
    Put("big.rep", dos);
    ASSERT_EQ(::link(Path("big.rep").c_str(), Path("other.rep").c_str()), 0);
    const pid_t pid = Start("big.rep");
    struct stat st;
    const bool copied = WaitUntil([&] { return ::stat(Path(".big.rep.orvik-old").c_str(), &st) == 0; }, pid);
    if (copied) KillNow(pid);
    ASSERT_TRUE(copied) << "cpshift ended before its copy of the old content showed";
    const std::string after = Get("big.rep");
    const bool half = after != dos && after != win;
    std::printf("killed %s the overwrite\n", half ? "in the middle of" : after == dos ? "before" : "after");
    EXPECT_EQ(List(), (Names{".big.rep.orvik-old", "big.rep", "other.rep"}));

    const ProcessResult r = Run({"big.rep"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Get("big.rep") == win) << "not converted exactly once";
    EXPECT_TRUE(Get("other.rep") == win);
    EXPECT_EQ(List(), (Names{"big.rep", "other.rep"}));
}

// Another process appends lines (opening the file for each, as `>>` does)
// while cpshift converts it: cpshift leaves the file and says so, and no
// appended line is lost.
TEST_F(CpshiftFaultTest, FileAppendedMeanwhileIsLeftAndReported) {
    const std::string dos = Lines(kDosLine, 30u << 20);
    Put("log.rep", dos);
    const std::string path = Path("log.rep");
    const pid_t appender = ::fork();
    if (appender == 0) {
        for (int i = 0;; ++i) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            const std::string line = "append " + std::to_string(i) + "\n";
            if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(1);
            ::close(fd);
            ::usleep(1000);
        }
    }
    const ProcessResult r = Run({"log.rep"});
    KillNow(appender);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Can't write file: log.rep\n");
    const std::string after = Get("log.rep");
    ASSERT_GT(after.size(), dos.size());
    EXPECT_TRUE(after.compare(0, dos.size(), dos) == 0) << "the original content changed";
    std::istringstream appended(after.substr(dos.size()));
    std::string line;
    int expected = 0;
    while (std::getline(appended, line)) EXPECT_EQ(line, "append " + std::to_string(expected++));
    EXPECT_GT(expected, 0);
    EXPECT_EQ(List(), Names{"log.rep"});
}

// A file bind-mounted on its own (as containers do) cannot be replaced by a
// rename: it is converted in place, and nothing is left beside it.
TEST_F(CpshiftFaultTest, BindMountedFileIsConvertedInPlace) {
    const std::string why = CannotUnshare();
    if (!why.empty()) GTEST_SKIP() << why;
    Put("source.rep", Lines(kDosLine, 4096));
    Put("mounted.rep", "the mount point's own content");
    const ProcessResult r = RunUnshared("mount --bind '" + Path("source.rep") + "' '" + Path("mounted.rep") + "' && '" +
                                        CPSHIFT_PATH + "' '" + Path("mounted.rep") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(Get("source.rep") == Lines(kWinLine, 4096));
    EXPECT_EQ(Get("mounted.rep"), "the mount point's own content");
    EXPECT_EQ(List(), (Names{"mounted.rep", "source.rep"}));
}

// On a small file system that fills up, the conversion that does not fit is
// reported and leaves the file as it was, with nothing beside it.
TEST_F(CpshiftFaultTest, FullFileSystemLeavesTheFileAsItWas) {
    const std::string why = CannotUnshare();
    if (!why.empty()) GTEST_SKIP() << why;
    const std::string dos = Lines(kDosLine, 300 * 1024);
    Put("source.rep", dos);
    ASSERT_EQ(::mkdir(Path("small").c_str(), 0755), 0);
    const std::string small = Path("small");
    const std::string script = "mount -t tmpfs -o size=512k tmpfs '" + small + "' && cp '" + Path("source.rep") + "' '" +
                               small + "/a.rep' && '" + CPSHIFT_PATH + "' '" + small + "/a.rep'; echo status=$?; cmp -s '" +
                               Path("source.rep") + "' '" + small + "/a.rep' && echo same; ls -A '" + small + "'";
    const ProcessResult r = RunUnshared(script);
    EXPECT_EQ(r.err, "Can't write file: " + small + "/a.rep\n");
    EXPECT_EQ(r.out, "status=1\nsame\na.rep\n");
}

namespace {

// A POSIX access ACL in the kernel's extended-attribute form.
std::string AclValue(std::initializer_list<std::array<std::uint32_t, 3>> entries) {
    std::string value;
    auto put16 = [&](std::uint32_t v) { value.append(reinterpret_cast<const char*>(&v), 2); };
    auto put32 = [&](std::uint32_t v) { value.append(reinterpret_cast<const char*>(&v), 4); };
    put32(2);
    for (const auto& e : entries) {
        put16(e[0]);
        put16(e[1]);
        put32(e[2]);
    }
    return value;
}

std::string Attribute(const std::string& path, const char* name) {
    char value[1024];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(n));
}

}  // namespace

// The converted file keeps its extended attributes and its ACL, and so its
// mode: the group bits (the ACL's mask) do not change.
TEST_F(CpshiftFaultTest, AttributesAndAclAreKept) {
    Put("a.rep", kDosLine);
    const std::string acl = AclValue({{1, 6, 0xFFFFFFFF}, {2, 6, 65534}, {4, 4, 0xFFFFFFFF}, {0x10, 6, 0xFFFFFFFF},
                                      {0x20, 4, 0xFFFFFFFF}});
    if (::setxattr(Path("a.rep").c_str(), "user.origin", "ledger", 6, 0) != 0 ||
        ::setxattr(Path("a.rep").c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "no user attributes or ACLs here: " << std::strerror(errno);
    struct stat before;
    ASSERT_EQ(::stat(Path("a.rep").c_str(), &before), 0);

    const ProcessResult r = Run({"a.rep"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Get("a.rep"), kWinLine);
    struct stat after;
    ASSERT_EQ(::stat(Path("a.rep").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(Attribute(Path("a.rep"), "user.origin"), "ledger");
    EXPECT_EQ(Attribute(Path("a.rep"), "system.posix_acl_access"), acl);
    EXPECT_EQ(List(), Names{"a.rep"});
}

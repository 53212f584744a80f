// cpshift run as a real process on real files.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/files.h"

namespace {

using Files = std::map<std::string, std::string>;
using Names = std::vector<std::string>;

std::string Repeat(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
}

// Each test gets a fresh directory, and cpshift runs with it as its working directory, so relative
// file arguments resolve there.
class CpshiftTest : public testing::Test {
protected:
    // mkdtemp rewrites the XXXXXX in place, so tmpl holds the real name afterwards; a failure ends
    // the test before m_dir is used.
    void SetUp() override {
        std::string tmpl = testing::TempDir() + "cpshift.XXXXXX";
        ASSERT_NE(::mkdtemp(&tmpl[0]), nullptr);
        m_dir = tmpl;
        ::chmod(m_dir.c_str(), 0755);  // the unprivileged user must reach in
    }
    // The user rwx bits are restored first so that rm can clear files and folders a test left
    // without them.
    void TearDown() override { std::system(("chmod -R u+rwx '" + m_dir + "'; rm -rf '" + m_dir + "'").c_str()); }

    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // chmod after writing sets the exact mode, not one narrowed by the umask, and a read-only mode
    // cannot block the write itself.
    void Put(const std::string& name, const std::string& bytes, mode_t mode = 0644) {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        ASSERT_EQ(::chmod(Path(name).c_str(), mode), 0);
    }
    std::string Get(const std::string& name) const { return ReadFile(Path(name)); }
    Names List(const std::string& sub = "") const { return FolderNames(sub.empty() ? m_dir : Path(sub)); }
    // lstat describes a symbolic link itself rather than its target. A failure is recorded, but
    // the zeroed struct is still returned.
    struct stat Stat(const std::string& name) const {
        struct stat st {};
        EXPECT_EQ(::lstat(Path(name).c_str(), &st), 0) << name;
        return st;
    }

    // A caller's own cwd is kept; otherwise the run starts in the test directory.
    ProcessResult Run(std::vector<std::string> args, ProcessOptions options = {}) {
        args.insert(args.begin(), CPSHIFT_PATH);
        if (options.cwd.empty()) options.cwd = m_dir;
        return RunProcess(args, options);
    }

    // Why permission cases cannot run here, or empty when they can.
    std::string NoUnprivilegedUser() {
        if (::geteuid() != 0) return "switching to an unprivileged user needs root";
        // This probe is a 0600 root-owned file read by the unprivileged user, and cat's exit
        // status tells which case holds.
        Put(".probe", "", 0600);
        const ProcessResult r = RunProcess({"/bin/cat", Path(".probe")}, {m_dir, true, -1});
        ::unlink(Path(".probe").c_str());
        // 126 is taken to mean the user switch failed, and 0 means the read got through despite
        // mode 0600; any other status means permissions are enforced.
        if (r.status == 126) return "cannot switch to the user nobody";
        if (r.status == 0) return "this machine does not enforce file permissions";
        return "";
    }

    std::string m_dir;
};

const char kUsage[] = "Usage: cpshift {-} filename(s)\n";

// One run each: the files before it, the arguments, and what must come out.
// Files not named in `after` must be byte for byte as before.
struct RunCase {
    const char* what;
    Files before;
    std::vector<std::string> args;
    // status is the exit code and err is the whole standard error; both are compared exactly.
    int status;
    std::string err;
    Files after;
};

}  // namespace

// The cases share the directory, and only the files a case created are unlinked after it, so the
// List check catches any extra file cpshift leaves behind.
TEST_F(CpshiftTest, ArgumentsMessagesAndContent) {
    // A line of 3000 bytes with its line feed, crossing every buffer size
    // a reader might use, and enough lines to matter.
    const std::string longDos = Repeat("\x80\x98\xB3\xC4", 749) + "ab\r\n";
    // longDos is 749 four-byte groups plus four bytes, 3000 bytes in all; the expected form has
    // the same length.
    const std::string longWin = Repeat("\xC1\xE1|-", 749) + "ab\r\n";
    // 1.4 MB: several reads' worth.
    const std::string bigDos = Repeat("\x80\x98\xB3\xC4\xF7 ~\r\n", 180000);
    // Eight bytes per line times 180000 lines gives 1440000 bytes for each version.
    const std::string bigWin = Repeat("\xC1\xE1|-~ ~\r\n", 180000);

    // Several cases hinge on argument position. A first argument that starts with a dash changes
    // direction and is not opened, while a dash in any later place is opened as a file name;
    // failures name the argument exactly as given.
    const RunCase cases[] = {
        {"no arguments", {}, {}, 1, kUsage, {}},
        {"a lone dash converts nothing", {{"-x", "\x80"}}, {"-"}, 0, "", {}},
        {"DOS to Windows keeps line ends and the missing final line feed",
         {{"a.rep", "\x80\x98 ~\xF7\r\nABC\n\xDA\xC4\xBF\xBA\xCD\rend"}},
         {"a.rep"},
         0,
         "",
         {{"a.rep", "\xC1\xE1 ~~\r\nABC\n+-+|-\rend"}}},
        {"dash turns the direction; the tilde rule",
         {{"w.let", "\xC1\xE1~\xB1\x80\xA7\r\nplain\n"}},
         {"-", "w.let"},
         0,
         "",
         {{"w.let", "\x80\x98\xF7\xF7" "E \r\nplain\n"}}},
        {"any first word beginning with a dash does the same",
         {{"w.let", "\xC1~"}},
         {"-x", "w.let"},
         0,
         "",
         {{"w.let", "\x80\xF7"}}},
        {"a dash in a later place is a file name",
         {{"a.rep", "\x80\n"}},
         {"a.rep", "-"},
         1,
         "Can't open file: -\n",
         {{"a.rep", "\xC1\n"}}},
        {"the run stops at the first failure",
         {{"a.rep", "\x80"}, {"c.rep", "\x80"}},
         {"a.rep", "missing.rep", "c.rep"},
         1,
         "Can't open file: missing.rep\n",
         {{"a.rep", "\xC1"}}},
        {"the same file twice is converted twice", {{"a.rep", "\x98"}}, {"a.rep", "a.rep"}, 0, "", {{"a.rep", "\xDC"}}},
        {"NUL bytes are ordinary bytes",
         {{"n.rep", std::string("\x80\0\x98\n\0", 5)}},
         {"n.rep"},
         0,
         "",
         {{"n.rep", std::string("\xC1\0\xE1\n\0", 5)}}},
        {"long lines and large files", {{"l.rep", longDos}, {"b.rep", bigDos}}, {"l.rep", "b.rep"}, 0, "",
         {{"l.rep", longWin}, {"b.rep", bigWin}}},
        {"a file name is not a format", {}, {"%s%d%n"}, 1, "Can't open file: %s%d%n\n", {}},
        {"a directory cannot be opened", {{"a.rep", "\x80"}}, {"a.rep", "."}, 1, "Can't open file: .\n",
         {{"a.rep", "\xC1"}}},
        {"neither can a device", {}, {"/dev/null"}, 1, "Can't open file: /dev/null\n", {}},
        {"a read error is reported as such", {}, {"/proc/self/mem"}, 1, "Can't open file: /proc/self/mem\n", {}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        Names names;
        // Because before is a std::map, names comes out in ascending order.
        for (const auto& f : c.before) {
            Put(f.first, f.second);
            names.push_back(f.first);
        }
        const ProcessResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        // cpshift must write nothing to standard output in any case.
        EXPECT_EQ(r.out, "");
        for (const auto& f : c.before) {
            const auto changed = c.after.find(f.first);
            const std::string& want = changed == c.after.end() ? f.second : changed->second;
            // EXPECT_TRUE stops a mismatch on the large files from printing both byte strings.
            EXPECT_TRUE(Get(f.first) == want) << f.first << " is not as expected";
        }
        EXPECT_EQ(List(), names);  // nothing left behind
        // Only the case's own files are removed, so any other file cpshift created stays and also
        // fails the next case's List check.
        for (const std::string& n : names) ::unlink(Path(n).c_str());
    }
}

TEST_F(CpshiftTest, EmptyFileIsNotTouched) {
    Put("empty.rep", "", 0444);  // not even writable: it is never opened for writing
    // Both timestamps are set to a fixed past value, so a rewrite of any kind would show in
    // st_mtime.
    const timespec old[2] = {{946684800, 0}, {946684800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path("empty.rep").c_str(), old, 0), 0);
    // The same inode afterwards shows the file was not replaced by a new one.
    const ino_t ino = Stat("empty.rep").st_ino;

    const ProcessResult r = Run({"empty.rep"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Stat("empty.rep").st_mtime, 946684800);
    EXPECT_EQ(Stat("empty.rep").st_size, 0);
    EXPECT_EQ(Stat("empty.rep").st_ino, ino);
}

TEST_F(CpshiftTest, LinksModeAndOwnerAreKept) {
    ASSERT_EQ(::mkdir(Path("sub").c_str(), 0755), 0);
    Put("real.rep", "\x80\x81", 0640);
    // The relative target resolves from sub, so the link reaches real.rep. cpshift must convert
    // real.rep through the link and leave the link itself a link.
    ASSERT_EQ(::symlink("../real.rep", Path("sub/link.rep").c_str()), 0);
    Put("one.rep", "\x98\x99", 0600);
    // Two names share one inode: converting two.rep must change one.rep too and keep the link
    // count at 2, which a replace-by-rename would break.
    ASSERT_EQ(::link(Path("one.rep").c_str(), Path("two.rep").c_str()), 0);
    Put("theirs.rep", "\x82", 0664);
    const bool root = ::geteuid() == 0;
    // Changing the owner needs root; without root, only the content and mode of theirs.rep are
    // checked.
    if (root) {
        ASSERT_EQ(::chown(Path("theirs.rep").c_str(), 65534, 65534), 0);
    }

    const ProcessResult r = Run({"sub/link.rep", "two.rep", "theirs.rep"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(S_ISLNK(Stat("sub/link.rep").st_mode));
    EXPECT_EQ(Get("real.rep"), "\xC1\xC2");
    EXPECT_EQ(Stat("real.rep").st_mode & 07777, 0640u);
    EXPECT_EQ(Get("one.rep"), "\xE1\xE2");
    EXPECT_EQ(Stat("one.rep").st_nlink, 2u);
    EXPECT_EQ(Get("theirs.rep"), "\xC3");
    EXPECT_EQ(Stat("theirs.rep").st_mode & 07777, 0664u);
    if (root) {
        EXPECT_EQ(Stat("theirs.rep").st_uid, 65534u);
        EXPECT_EQ(Stat("theirs.rep").st_gid, 65534u);
    }
    EXPECT_EQ(List(), (Names{"one.rep", "real.rep", "sub", "theirs.rep", "two.rep"}));
    EXPECT_EQ(List("sub"), Names{"link.rep"});
}

// A write that cannot be finished (the file-size limit of `ulimit -f`)
// leaves the file as it was and nothing beside it, in a list as alone, on
// the ordinary path and the in-place one of a hard-linked file.
TEST_F(CpshiftTest, FileSizeLimitLeavesTheFileAsItWas) {
    // Ten bytes per line times 8000 lines gives 80000 bytes, far above the 16 KB limit, while the
    // one-byte files fit under it.
    const std::string big = Repeat("\x80\x98\xB3 line\r\n", 8000);
    Put("a.rep", "\x80");
    Put("big.rep", big);
    Put("linked.rep", big);
    ASSERT_EQ(::link(Path("linked.rep").c_str(), Path("other.rep").c_str()), 0);
    Put("c.rep", "\x80");

    ProcessOptions limited;
    limited.fileSizeLimit = 16 * 1024;
    // a.rep is converted before big.rep fails, and c.rep is never reached because the run stops at
    // the first failure.
    ProcessResult r = Run({"a.rep", "big.rep", "c.rep"}, limited);
    EXPECT_EQ(r.status, 1);  // not killed by SIGXFSZ
    EXPECT_EQ(r.err, "Can't write file: big.rep\n");
    EXPECT_EQ(Get("a.rep"), "\xC1");
    EXPECT_TRUE(Get("big.rep") == big);
    EXPECT_EQ(Get("c.rep"), "\x80");

    // Because linked.rep has a second name, it takes the in-place path, and other.rep shows
    // whether the shared content survived.
    r = Run({"linked.rep"}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Can't write file: linked.rep\n");
    EXPECT_TRUE(Get("other.rep") == big);
    EXPECT_EQ(List(), (Names{"a.rep", "big.rep", "c.rep", "linked.rep", "other.rep"}));
}

// A file without write bits is refused only where the system refuses it:
// root converts it (and it keeps its mode); the unprivileged case is below.
TEST_F(CpshiftTest, ReadOnlyFileFollowsTheSystemsCheck) {
    Put("ro.rep", "\x80", 0444);
    const ProcessResult r = Run({"ro.rep"});
    // Root passes the permission check, so the missing write bits decide the outcome only for
    // other users.
    if (::geteuid() == 0) {
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(Get("ro.rep"), "\xC1");
    } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Can't write file: ro.rep\n");
        EXPECT_EQ(Get("ro.rep"), "\x80");
    }
    // In both branches the mode stays 0444, so converting never adds write bits.
    EXPECT_EQ(Stat("ro.rep").st_mode & 07777, 0444u);
    EXPECT_EQ(List(), Names{"ro.rep"});
}

TEST_F(CpshiftTest, UnprivilegedUserKeepsToHisRights) {
    const std::string why = NoUnprivilegedUser();
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(::mkdir(Path("open").c_str(), 0777), 0);
    // mkdir's mode is narrowed by the umask, so chmod sets 0777 exactly; the folder then never
    // blocks nobody, and each refusal comes from the file's own mode.
    ASSERT_EQ(::chmod(Path("open").c_str(), 0777), 0);
    struct Case {
        const char* name;
        mode_t mode;
        std::string err;
        std::string after;
    };
    // The files are created by root, so nobody has only the other bits of each mode: 0644 allows
    // reading but not writing, and 0600 allows neither.
    const Case cases[] = {
        {"ro.rep", 0444, "Can't write file: open/ro.rep\n", "\x80"},
        {"roots.rep", 0644, "Can't write file: open/roots.rep\n", "\x80"},  // folder would allow a rename
        {"secret.rep", 0600, "Can't open file: open/secret.rep\n", "\x80"},
        {"shared.rep", 0666, "", "\xC1"},  // writable, owner root is kept by writing in place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(std::string("open/") + c.name, "\x80", c.mode);
        ProcessOptions nobody;
        nobody.asNobody = true;
        const ProcessResult r = Run({std::string("open/") + c.name}, nobody);
        EXPECT_EQ(r.status, c.err.empty() ? 0 : 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(Get(std::string("open/") + c.name), c.after);
        // The owner stays root in every case, so a successful conversion must not replace the file
        // with one that nobody owns.
        EXPECT_EQ(Stat(std::string("open/") + c.name).st_uid, 0u);
        EXPECT_EQ(Stat(std::string("open/") + c.name).st_mode & 07777, c.mode);
    }
    // No stray file may remain from any attempt, failed or not.
    EXPECT_EQ(List("open"), (Names{"ro.rep", "roots.rep", "secret.rep", "shared.rep"}));
}

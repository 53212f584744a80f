// The real editor under a private virtual X display, driven with xdotool as
// a user would drive it; the result is checked on disk.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/process.h"
#include "tests/xvfb_server.h"

#ifdef ORVIK_PATH

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// The first window whose title matches, or empty.
std::string FindWindow(const std::string& titlePattern) {
    const ProcessResult r = RunProcess({"/usr/bin/xdotool", "search", "--name", titlePattern});
    std::istringstream lines(r.out);
    std::string id;
    std::getline(lines, id);
    return id;
}

class OrvikTest : public testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
        std::string error;
        ASSERT_TRUE(m_xvfb.Start(&error)) << error;
        std::string tmpl = testing::TempDir() + "orvik-e2e.XXXXXX";
        ASSERT_NE(::mkdtemp(&tmpl[0]), nullptr);
        m_dir = tmpl;
        // A home with a minimal help book, so that start-up has nothing to report.
        const std::string home = m_dir + "/home";
        ASSERT_EQ(std::system(("mkdir -p '" + home + "/el'").c_str()), 0);
        WriteFile(home + "/el/orvik.hhp", "[OPTIONS]\nContents file=toc.hhc\nTitle=Orvik\n\n[FILES]\nmain.htm\n");
        WriteFile(home + "/el/toc.hhc",
                  "<html><body><ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Main Page\">"
                  "<param name=\"Local\" value=\"main.htm\"></object></ul></body></html>\n");
        WriteFile(home + "/el/main.htm", "<html><body>Orvik</body></html>\n");
        m_home = home;
    }

    void TearDown() override {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status;
            ::waitpid(m_pid, &status, 0);
        }
        if (!m_dir.empty()) std::system(("rm -rf '" + m_dir + "'").c_str());
    }

    struct Launch {
        std::vector<std::string> env;  // "NAME=value" set, "NAME" removed
        std::string cwd;               // working folder; empty: unchanged
        long addressSpace = -1;        // RLIMIT_AS in bytes, as prlimit --as sets it; -1: unchanged
    };

    void StartOrvik(const std::vector<std::string>& args) { StartOrvik(args, Launch()); }
    void StartOrvik(const std::vector<std::string>& args, const Launch& launch) {
        m_pid = ::fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0) {
            setenv("HOME", m_home.c_str(), 1);
            setenv("ORVIK_HOME", m_home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (m_dir + "/config").c_str(), 1);
            setenv("GDK_BACKEND", "x11", 1);
            setenv("NO_AT_BRIDGE", "1", 1);
            for (const std::string& e : launch.env) {
                const std::size_t eq = e.find('=');
                if (eq == std::string::npos) unsetenv(e.c_str());
                else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
            if (!launch.cwd.empty() && ::chdir(launch.cwd.c_str()) != 0) ::_exit(126);
            if (launch.addressSpace > 0) {
                struct rlimit limit;
                limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(launch.addressSpace);
                if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
            }
            // As `prlimit --fsize` sets it; the signal is left as this process had it.
            if (m_fileSizeLimit >= 0) {
                struct rlimit lim;
                ::getrlimit(RLIMIT_FSIZE, &lim);
                lim.rlim_cur = static_cast<rlim_t>(m_fileSizeLimit);
                if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(126);
            }
            ::signal(SIGXFSZ, SIG_DFL);
            std::vector<char*> argv = {const_cast<char*>(ORVIK_PATH)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }

    // Ends the editor started last (if it still runs) and returns its
    // exit status, or 128 + the signal that ended it.
    int StopOrvik() {
        int status = 0;
        if (m_pid <= 0) return -1;
        if (::waitpid(m_pid, &status, WNOHANG) == 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Waits for the editor to end by itself; its status, or -1 on timeout.
    int WaitForExit(int timeoutMs) {
        int status = 0;
        const bool ended = WaitFor([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }, timeoutMs);
        if (!ended) return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // The first visible window whose title matches, waiting for it while
    // the editor runs; empty if it never comes.
    std::string WaitForWindow(const std::string& titlePattern, int timeoutMs = 20000) {
        std::string window;
        WaitFor([&] {
            const ProcessResult r =
                RunProcess({"/usr/bin/xdotool", "search", "--onlyvisible", "--name", titlePattern});
            window = r.out.substr(0, r.out.find('\n'));
            return !window.empty() || !Running();
        }, timeoutMs);
        return window;
    }

    // In the open dialog now showing (it starts in the editor's working
    // folder), the first row of the list, as a user picks it: Return is
    // held a second, long enough for the X server to repeat it.
    void PickFirstRow(const std::string& dialog) {
        Xdotool({"windowfocus", "--sync", dialog});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Xdotool({"key", "--clearmodifiers", "Home"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Xdotool({"keydown", "Return"});
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        Xdotool({"keyup", "Return"});
    }

    static std::string WindowTitle(const std::string& window) {
        const ProcessResult r = RunProcess({"/usr/bin/xdotool", "getwindowname", window});
        return r.out.substr(0, r.out.find('\n'));
    }

    bool Running() const {
        int status;
        return m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == 0;
    }

    void Xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> command = {"/usr/bin/xdotool"};
        command.insert(command.end(), args.begin(), args.end());
        const ProcessResult r = RunProcess(command);
        EXPECT_EQ(r.status, 0) << r.err;
    }

    XvfbServer m_xvfb;
    std::string m_dir, m_home;
    pid_t m_pid = -1;
    long m_fileSizeLimit = -1;  // RLIMIT_FSIZE of the editor in bytes; -1: unchanged
};

}  // namespace

TEST_F(OrvikTest, TypeAndSaveKeepsTheDosGreekFileAndItsLineEnds) {
    const std::string path = m_dir + "/invoice.rep";
    // "ΑΒΓ 12" and "αβγ." in DOS Greek, CR LF line ends.
    const std::string original = "\x80\x81\x82 12\r\n\x98\x99\x9A.\r\n";
    WriteFile(path, original);
    StartOrvik({path});

    std::string window;
    ASSERT_TRUE(WaitFor([&] { return !(window = FindWindow("Orvik - " + path)).empty() || !Running(); }))
        << "no window titled \"Orvik - " << path << "\"";
    ASSERT_FALSE(window.empty()) << "orvik ended early";

    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "--clearmodifiers", "x"});
    Xdotool({"key", "--clearmodifiers", "ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return ReadFile(path).size() == original.size() + 1; }))
        << "the file was not saved: " << testing::PrintToString(ReadFile(path));

    // The typed character went in once; every other byte, CR LF included, is as it was.
    std::string saved = ReadFile(path);
    const std::size_t x = saved.find('x');
    ASSERT_NE(x, std::string::npos);
    saved.erase(x, 1);
    EXPECT_EQ(saved, original);
    EXPECT_TRUE(Running());
}

// Under a file-size limit smaller than the file, Ctrl-S is reported and the
// editor lives on with its document: once the limit is lifted, the same
// document is saved. No file is left beside the document meanwhile.
TEST_F(OrvikTest, SaveBeyondTheFileSizeLimitIsReportedAndTheDocumentKept) {
    if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "prlimit is not installed";
    const std::string folder = m_dir + "/docs";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/ledger.rep";
    std::string original;
    while (original.size() < 12 * 1024) original += "\x80\x81\x82 line\r\n";
    WriteFile(path, original);
    m_fileSizeLimit = 4096;
    StartOrvik({path});

    std::string window;
    ASSERT_TRUE(WaitFor([&] { return !(window = FindWindow("Orvik - " + path)).empty() || !Running(); }));
    ASSERT_FALSE(window.empty()) << "orvik ended early";
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "--clearmodifiers", "x"});
    Xdotool({"key", "--clearmodifiers", "ctrl+s"});
    std::string box;
    ASSERT_TRUE(WaitFor([&] { return !(box = FindWindow("^ΠΡΟΣΟΧΗ$")).empty() || !Running(); }));
    ASSERT_TRUE(Running()) << "the file-size limit ended the editor";
    EXPECT_FALSE(box.empty());
    EXPECT_TRUE(ReadFile(path) == original);
    auto names = [&] {
        std::vector<std::string> out;
        if (DIR* d = ::opendir(folder.c_str())) {
            while (dirent* e = ::readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
            ::closedir(d);
        }
        return out;
    };
    EXPECT_EQ(names(), std::vector<std::string>{"ledger.rep"});

    const ProcessResult lift = RunProcess({"/usr/bin/prlimit", "--pid", std::to_string(m_pid), "--fsize=unlimited"});
    ASSERT_EQ(lift.status, 0) << lift.err;
    Xdotool({"windowfocus", "--sync", box});
    Xdotool({"key", "--clearmodifiers", "Return"});
    ASSERT_TRUE(WaitFor([&] { return FindWindow("^ΠΡΟΣΟΧΗ$").empty(); }));
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "--clearmodifiers", "ctrl+s"});
    ASSERT_TRUE(WaitFor([&] { return ReadFile(path).size() == original.size() + 1; }))
        << "the kept document was not saved";
    std::string saved = ReadFile(path);
    const std::size_t x = saved.find('x');
    ASSERT_NE(x, std::string::npos);
    saved.erase(x, 1);
    EXPECT_TRUE(saved == original);
    EXPECT_EQ(names(), std::vector<std::string>{"ledger.rep"});
    EXPECT_TRUE(Running());
}

TEST_F(OrvikTest, MissingFileShowsTheWarning) {
    StartOrvik({m_dir + "/missing.rep"});
    std::string box;
    ASSERT_TRUE(WaitFor([&] { return !(box = FindWindow("^ΠΡΟΣΟΧΗ$")).empty() || !Running(); }))
        << "no message window titled ΠΡΟΣΟΧΗ";
    EXPECT_FALSE(box.empty()) << "orvik ended without the message";
    EXPECT_FALSE(FindWindow("^Orvik$").empty());  // the main window, untitled document
}


// File names are the bytes of the real command line, whatever the locale:
// a Greek UTF-8 name and an ISO 8859-7 name (not UTF-8) open, show in the
// title and are saved under their own bytes, with the argument rules
// applied to the real arguments (a "-" and an "a.rep" lie in the folder as
// decoys: neither is opened nor written).
TEST_F(OrvikTest, CommandLineNamesAreTheirBytesInEveryLocale) {
    const std::string greek = "\xCE\x91\xCE\xB2.rep";  // "Αβ.rep" in UTF-8
    const std::string iso = "\xC1\xE2.rep";              // "Αβ.rep" in ISO 8859-7
    const std::string fffd = "\xEF\xBF\xBD";
    const std::string dosFile = "\x80\x99\r\n";         // "Αβ" in DOS Greek
    struct Case {
        const char* lang;  // nullptr: no LANG at all
        std::vector<std::string> args;
        std::string opened;  // which argument names the file read
        std::string shown;   // the title
        std::string saved;   // the file after "x" and Ctrl-S (which writes DOS Greek)
        std::string content = "\x80\x99\r\n";  // of the file opened: "Αβ" in DOS Greek
    };
    const std::string isoFile = "\xC1\xE2\r\n";  // "Αβ" in ISO 8859-7, for the "-" cases
    const Case cases[] = {
        {"C", {greek}, greek, "Orvik - " + greek, "x" + dosFile},
        {"C.UTF-8", {greek}, greek, "Orvik - " + greek, "x" + dosFile},
        {nullptr, {"a.rep", greek}, greek, "Orvik - " + greek, "x" + dosFile},
        {"C", {iso}, iso, "Orvik - " + fffd + fffd + ".rep", "x" + dosFile},
        // "-": the bytes are read unchanged, as ISO 8859-7.
        {"C.UTF-8", {iso, "-"}, iso, "Orvik - " + fffd + fffd + ".rep", "x" + dosFile, isoFile},
        {"C", {"-", iso}, iso, "Orvik - " + fffd + fffd + ".rep", "x" + dosFile, isoFile},
        {"C.UTF-8", {"a.rep", iso}, iso, "Orvik - " + fffd + fffd + ".rep", "x" + dosFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang ? c.lang : "(no LANG)") + " " + testing::PrintToString(c.args));
        for (const std::string& name : {greek, iso})
            WriteFile(m_dir + "/" + name, name == c.opened ? c.content : dosFile);
        WriteFile(m_dir + "/-", "decoy\n");
        WriteFile(m_dir + "/a.rep", "decoy\n");
        Launch launch;
        launch.cwd = m_dir;
        launch.env = {"LC_ALL", "LANGUAGE", c.lang ? std::string("LANG=") + c.lang : std::string("LANG")};
        StartOrvik(c.args, launch);
        const std::string window = WaitForWindow("^Orvik - ");
        ASSERT_FALSE(window.empty()) << "no window with a file name in its title";
        EXPECT_EQ(WindowTitle(window), c.shown);
        Xdotool({"windowfocus", "--sync", window});
        Xdotool({"key", "--clearmodifiers", "x"});
        Xdotool({"key", "--clearmodifiers", "ctrl+s"});
        EXPECT_TRUE(WaitFor([&] { return ReadFile(m_dir + "/" + c.opened) == c.saved; }, 10000))
            << testing::PrintToString(ReadFile(m_dir + "/" + c.opened));
        for (const std::string& name : {greek, iso})
            if (name != c.opened) EXPECT_EQ(ReadFile(m_dir + "/" + name), dosFile);
        EXPECT_EQ(ReadFile(m_dir + "/-"), "decoy\n");
        EXPECT_EQ(ReadFile(m_dir + "/a.rep"), "decoy\n");
        EXPECT_TRUE(Running());
        StopOrvik();
    }
}

// What is not an ordinary file, given on the command line, never blocks
// the editor or ends it: a named pipe nobody writes to, an endless device,
// a file larger than the memory the process may have and one whose text
// the control cannot hold. Each gives the read-failure message; the
// editor then runs on and ends normally on Ctrl-Q.
TEST_F(OrvikTest, InputThatIsNoOrdinaryFileIsRefused) {
    const std::string fifo = m_dir + "/pipe.rep";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    constexpr long kLimit = 1536L << 20;  // the address space of the editor (about 500 MB used at start)
    const std::string larger = m_dir + "/larger.rep", tooLargeToShow = m_dir + "/zeros.rep";
    WriteFile(larger, "");
    WriteFile(tooLargeToShow, "");
    ASSERT_EQ(::truncate(larger.c_str(), 2 * kLimit), 0);     // sparse: no disk space
    ASSERT_EQ(::truncate(tooLargeToShow.c_str(), 300L << 20), 0);  // read fits; 4 bytes a character do not
    struct Case {
        std::string input;
        long addressSpace;
    };
    const Case cases[] = {{fifo, -1}, {"/dev/zero", kLimit}, {larger, kLimit}, {tooLargeToShow, kLimit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Launch launch;
        launch.addressSpace = c.addressSpace;
        StartOrvik({c.input}, launch);
        // Hundreds of megabytes are read and converted first: slow on a
        // loaded machine.
        const std::string box = WaitForWindow("^ΠΡΟΣΟΧΗ$", 90000);
        ASSERT_FALSE(box.empty()) << "no read-failure message; orvik " << (Running() ? "runs" : "ended");
        EXPECT_FALSE(WaitForWindow("^Orvik$").empty());  // untitled: nothing was read
        Xdotool({"windowfocus", "--sync", box});
        Xdotool({"key", "--clearmodifiers", "Return"});
        const std::string window = WaitForWindow("^Orvik$");
        ASSERT_FALSE(window.empty());
        Xdotool({"windowfocus", "--sync", window});
        Xdotool({"key", "--clearmodifiers", "ctrl+q"});
        EXPECT_EQ(WaitForExit(20000), 0);
        if (m_pid > 0) StopOrvik();
    }
}

// "Ολα τα αρχεία (*.*)" lists every file, names without a dot too: in a
// folder holding "notes" and "z.rep", the first row of the real open dialog
// is "notes" (GTK's "*.*" would hide it and offer "z.rep" first).
TEST_F(OrvikTest, AllFilesFilterListsNamesWithoutADot) {
    const std::string folder = m_dir + "/templates";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteFile(folder + "/notes", "\x80\r\n");
    WriteFile(folder + "/z.rep", "\x81\r\n");
    Launch launch;
    launch.env = {"GSETTINGS_BACKEND=memory"};
    launch.cwd = folder;
    StartOrvik({}, launch);
    const std::string window = WaitForWindow("^Orvik$");
    ASSERT_FALSE(window.empty());
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "--clearmodifiers", "ctrl+o"});
    const std::string dialog = WaitForWindow("^Διάβασμα αρχείου$");
    ASSERT_FALSE(dialog.empty());
    PickFirstRow(dialog);
    EXPECT_FALSE(WaitForWindow("^Orvik - " + folder + "/notes$").empty())
        << "opened instead: " << WindowTitle(WaitForWindow("^Orvik"));
}

// A name picked in the real open dialog is the file's own bytes, in any
// locale: a Greek UTF-8 name and an ISO 8859-7 one open, show in the title,
// and Ctrl-S writes exactly that file again.
TEST_F(OrvikTest, NamesPickedInTheOpenDialogAreTheirBytes) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* lang;
        std::string name, shown;
    };
    const Case cases[] = {
        {"C", "\xCE\x91\xCE\xB2.rep", "\xCE\x91\xCE\xB2.rep"},
        {"C", "\xC1\xE2.rep", fffd + fffd + ".rep"},
        {"C.UTF-8", "\xC1\xE2.rep", fffd + fffd + ".rep"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + testing::PrintToString(c.name));
        const std::string folder = m_dir + "/pick" + std::to_string(++round);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        WriteFile(folder + "/" + c.name, "\x80\x99\r\n");
        Launch launch;
        launch.env = {"GSETTINGS_BACKEND=memory", "LC_ALL", "LANGUAGE", std::string("LANG=") + c.lang};
        launch.cwd = folder;
        StartOrvik({}, launch);
        const std::string window = WaitForWindow("^Orvik$");
        ASSERT_FALSE(window.empty());
        Xdotool({"windowfocus", "--sync", window});
        Xdotool({"key", "--clearmodifiers", "ctrl+o"});
        const std::string dialog = WaitForWindow("^Διάβασμα αρχείου$");
        ASSERT_FALSE(dialog.empty());
        PickFirstRow(dialog);
        const std::string opened = WaitForWindow("^Orvik - ");
        ASSERT_FALSE(opened.empty()) << "nothing was opened";
        EXPECT_EQ(WindowTitle(opened), "Orvik - " + folder + "/" + c.shown);
        Xdotool({"windowfocus", "--sync", opened});
        // The held Return that picked the row put nothing into the text;
        // once it is up, the next Return is a line break again.
        Xdotool({"key", "--clearmodifiers", "x"});
        Xdotool({"key", "--clearmodifiers", "Return"});
        Xdotool({"key", "--clearmodifiers", "ctrl+s"});
        EXPECT_TRUE(WaitFor([&] { return ReadFile(folder + "/" + c.name) == "x\r\n\x80\x99\r\n"; }, 10000))
            << testing::PrintToString(ReadFile(folder + "/" + c.name));
        StopOrvik();
    }
}

#endif  // ORVIK_PATH

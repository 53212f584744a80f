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

    void StartOrvik(const std::vector<std::string>& args) {
        m_pid = ::fork();
        ASSERT_GE(m_pid, 0);
        if (m_pid == 0) {
            setenv("HOME", m_home.c_str(), 1);
            setenv("ORVIK_HOME", m_home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (m_dir + "/config").c_str(), 1);
            setenv("GDK_BACKEND", "x11", 1);
            setenv("NO_AT_BRIDGE", "1", 1);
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

#endif  // ORVIK_PATH

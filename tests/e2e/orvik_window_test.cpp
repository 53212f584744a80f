// The real orvik binary on a virtual X display: its window comes up under
// the title "Orvik" and Ctrl-Q, sent as a user would, ends it cleanly.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/process.h"
#include "tests/xvfb_server.h"

#ifdef ORVIK_PATH

namespace {

// Waits for the child up to the timeout; -1 if it is still running.
int WaitForExit(pid_t pid, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() > end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The full path of a program on PATH (RunProcess does not search it).
std::string Which(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return name;
}

// Ends the editor if the test leaves early.
struct ChildGuard {
    pid_t pid;
    ~ChildGuard() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

}  // namespace

TEST(OrvikWindow, StartsWithItsTitleAndQuitsOnCtrlQ) {
    XvfbServer xvfb;
    std::string error;
    ASSERT_TRUE(xvfb.Start(&error)) << error;

    char pattern[] = "/tmp/orvik-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    // A home with a help book, so that start-up has nothing to complain about.
    ASSERT_EQ(system(("mkdir -p '" + dir + "/el'").c_str()), 0);
    std::ofstream(dir + "/el/orvik.hhp") << "[OPTIONS]\nContents file=toc.hhc\nTitle=Orvik\n\n[FILES]\nmain.htm\n";
    std::ofstream(dir + "/el/toc.hhc") << "<html><body><ul></ul></body></html>\n";
    std::ofstream(dir + "/el/main.htm") << "<html><body>Orvik</body></html>\n";

    const std::string timeout = Which("timeout"), xdotool = Which("xdotool");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("ORVIK_HOME", dir.c_str(), 1);
        setenv("HOME", dir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("GDK_BACKEND", "x11", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        execl(ORVIK_PATH, ORVIK_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }
    ChildGuard guard{pid};

    const ProcessResult search =
        RunProcess({timeout, "30", xdotool, "search", "--sync", "--onlyvisible", "--name", "^Orvik$"});
    ASSERT_EQ(search.status, 0) << search.err;
    const std::string window = search.out.substr(0, search.out.find('\n'));
    ASSERT_FALSE(window.empty());

    const ProcessResult focus = RunProcess({timeout, "10", xdotool, "windowfocus", "--sync", window});
    EXPECT_EQ(focus.status, 0) << focus.err;
    const ProcessResult key = RunProcess({xdotool, "key", "--clearmodifiers", "ctrl+q"});
    EXPECT_EQ(key.status, 0) << key.err;

    const int status = WaitForExit(pid, 10000);
    if (status >= 0) guard.pid = -1;  // already reaped
    EXPECT_EQ(status, 0) << "orvik did not end on Ctrl-Q";
    EXPECT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
}

#endif

// The real editor binary, started as a user starts it, under a private
// virtual X display, with its home (a copy of the shipped data folder),
// configuration and state folders in a temporary folder of its own; its
// windows are found among the visible ones and driven with xdotool.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/xvfb_server.h"

// How the editor is started, beyond its arguments.
struct EditorOptions {
    std::vector<std::string> env;  // after the launcher's own: "NAME=value" set, "NAME" removed
    std::string cwd;               // working folder; empty: unchanged
    long addressSpace = -1;        // RLIMIT_AS in bytes, as `prlimit --as` sets it; -1: unchanged
    long fileSizeLimit = -1;       // RLIMIT_FSIZE in bytes, as `prlimit --fsize` sets it; -1: unchanged
    bool quiet = false;            // standard output and error to /dev/null
};

class EditorLauncher {
public:
    using Options = EditorOptions;

    static constexpr const char* kXdotool = "/usr/bin/xdotool";

    explicit EditorLauncher(std::string binary) : m_binary(std::move(binary)) {}
    EditorLauncher(const EditorLauncher&) = delete;
    EditorLauncher& operator=(const EditorLauncher&) = delete;
    ~EditorLauncher() {
        for (pid_t pid : m_pids) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (!m_dir.empty()) std::system(("rm -rf '" + m_dir + "'").c_str());
    }

    // Starts the display and makes the folders; empty on success, otherwise
    // why not.
    std::string Prepare() {
        std::string error;
        if (!m_xvfb.Start(&error)) return error;
        std::string pattern = testing::TempDir() + "orvik-e2e.XXXXXX";
        if (!::mkdtemp(&pattern[0])) return "mkdtemp failed";
        m_dir = pattern;
        m_home = m_dir + "/home";
        return MakeHome(m_home);
    }

    const std::string& Dir() const { return m_dir; }        // the temporary folder, for the test's files too
    const std::string& Home() const { return m_home; }      // HOME and ORVIK_HOME
    std::string StateFolder() const { return m_dir + "/state"; }  // XDG_STATE_HOME
    XvfbServer& Display() { return m_xvfb; }

    // Starts the editor with these arguments (after the program name); the
    // process id, or -1.
    pid_t Start(const std::vector<std::string>& args, const Options& options = {}) {
        const pid_t pid = ::fork();
        if (pid != 0) {
            if (pid > 0) m_pids.push_back(pid);
            return pid;
        }
        setenv("HOME", m_home.c_str(), 1);
        setenv("ORVIK_HOME", m_home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_dir + "/config").c_str(), 1);
        setenv("XDG_STATE_HOME", StateFolder().c_str(), 1);
        setenv("GDK_BACKEND", "x11", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        for (const std::string& e : options.env) {
            const std::size_t eq = e.find('=');
            if (eq == std::string::npos) unsetenv(e.c_str());
            else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
        if (options.addressSpace > 0) {
            struct rlimit limit;
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(options.addressSpace);
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
        }
        if (options.fileSizeLimit >= 0) {
            struct rlimit limit;
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(options.fileSizeLimit);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        }
        ::signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it
        if (options.quiet) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        std::vector<char*> argv = {const_cast<char*>(m_binary.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }

    bool Running(pid_t pid) const { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }

    // Waits for the editor to end by itself: its exit status (128 + the
    // signal when a signal ended it), or -1 when it still runs at the time-out.
    int WaitForExit(pid_t pid, int timeoutMs = 20000) {
        int result = -1;
        WaitUntil(
            [&] {
                int status = 0;
                if (::waitpid(pid, &status, WNOHANG) != pid) return false;
                result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return true;
            },
            timeoutMs);
        if (result >= 0) Forget(pid);
        return result;
    }

    // Ends the editor (SIGTERM) if it still runs; its exit status as above.
    int Stop(pid_t pid) {
        if (pid <= 0) return -1;
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, &status, 0);
        }
        Forget(pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // The first visible window whose title matches, or empty.
    static std::string FindWindow(const std::string& titlePattern) {
        const ProcessResult r = RunProcess({kXdotool, "search", "--onlyvisible", "--name", titlePattern});
        return r.out.substr(0, r.out.find('\n'));
    }

    // The same, waiting for it while the editor runs; empty if it never comes.
    std::string WaitForWindow(const std::string& titlePattern, pid_t pid, int timeoutMs = 20000) const {
        std::string window;
        WaitUntil([&] { return !(window = FindWindow(titlePattern)).empty() || !Running(pid); }, timeoutMs);
        return window;
    }

    static std::string WindowTitle(const std::string& window) {
        const ProcessResult r = RunProcess({kXdotool, "getwindowname", window});
        return r.out.substr(0, r.out.find('\n'));
    }

    // Runs xdotool with these arguments; a failure of it fails the test.
    static void Xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> command = {kXdotool};
        command.insert(command.end(), args.begin(), args.end());
        const ProcessResult r = RunProcess(command);
        EXPECT_EQ(r.status, 0) << r.err;
    }

    static bool HaveXdotool() { return ::access(kXdotool, X_OK) == 0; }

private:
    void Forget(pid_t pid) { m_pids.erase(std::remove(m_pids.begin(), m_pids.end(), pid), m_pids.end()); }

    std::string m_binary;
    XvfbServer m_xvfb;
    std::string m_dir, m_home;
    std::vector<pid_t> m_pids;
};

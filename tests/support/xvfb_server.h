// A private virtual X server for one test process. Xvfb chooses a free
// display number itself and reports it through a pipe (-displayfd), so test
// processes started at the same moment never race for the same display (as
// "xvfb-run -a" does). The server dies with the process that started it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() { Stop(); }

    // Starts the server and points DISPLAY at it. On failure returns false
    // with the reason in *error.
    bool Start(std::string* error) {
        int fds[2];
        if (pipe(fds) != 0) return Fail(error, "pipe failed");
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            return Fail(error, "fork failed");
        }
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(fds[0]);
            const int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, 0);
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        m_pid = pid;
        std::string number;
        // The server writes its display number and a newline once it accepts connections.
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            const int ready = poll(&p, 1, 20000);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) break;
            char c;
            const ssize_t n = read(fds[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n') break;
            number.push_back(c);
        }
        close(fds[0]);
        if (number.empty()) {
            Stop();
            return Fail(error, "Xvfb did not start (is the xvfb package installed?)");
        }
        m_display = ":" + number;
        setenv("DISPLAY", m_display.c_str(), 1);
        return true;
    }

    void Stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        int status;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

    const std::string& Display() const { return m_display; }

private:
    static bool Fail(std::string* error, const char* what) {
        if (error) *error = what;
        return false;
    }

    pid_t m_pid = -1;
    std::string m_display;
};

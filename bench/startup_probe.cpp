// Start-up time and idle memory of a windowed program: starts it on the
// current X display, times the moment its top-level window named NAME is
// mapped (shown), lets it idle, reads its resident and proportional memory,
// and ends it.
//
//   startup_probe NAME IDLE_MS PROGRAM [ARGS...]
//
// Prints one line: "<ms to window shown> <VmRSS kB> <Pss kB>".
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

bool HasName(Display* display, Window window, const char* name) {
    char* windowName = nullptr;
    if (XFetchName(display, window, &windowName) && windowName) {
        const bool same = std::strcmp(windowName, name) == 0;
        XFree(windowName);
        return same;
    }
    return false;
}

long ReadKb(const std::string& file, const char* key) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: startup_probe NAME IDLE_MS PROGRAM [ARGS...]\n");
        return 2;
    }
    const char* name = argv[1];
    const int idleMs = std::atoi(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_probe: no X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    alarm(120);  // a window that never shows ends the probe
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    double shownMs = -1;
    while (shownMs < 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && HasName(display, event.xmap.window, name))
            shownMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
    const std::string proc = "/proc/" + std::to_string(pid);
    const long rss = ReadKb(proc + "/status", "VmRSS:");
    const long pss = ReadKb(proc + "/smaps_rollup", "Pss:");
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::printf("%.1f %ld %ld\n", shownMs, rss, pss);
    XCloseDisplay(display);
    return 0;
}

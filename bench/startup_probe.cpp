// Start-up time and memory of a windowed program: starts it on the current
// X display, times the moment its top-level window whose name contains NAME
// is mapped (shown), then lets it idle and reads its memory, and ends it.
//
//   startup_probe NAME IDLE_MS PROGRAM [ARGS...]
//
// IDLE_MS is how long the program idles after its window is shown; with
// ORVIK_PROBE_UNTIL_IDLE=1 it is instead how long its CPU time must stay
// unchanged for it to count as idle (a program still laying out a large
// text works on after showing its window).
//
// Prints one line: "<ms to window shown> <VmRSS kB> <Pss kB> <ms to idle>
// <peak VmHWM kB> <CPU ms>", where "to idle" is the moment of its last CPU
// work seen (checked every 20 ms) and the CPU time is user + system.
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
#include <iterator>
#include <sstream>
#include <vector>
#include <string>
#include <thread>

namespace {

bool HasName(Display* display, Window window, const char* name) {
    char* windowName = nullptr;
    if (XFetchName(display, window, &windowName) && windowName) {
        const bool same = std::strstr(windowName, name) != nullptr;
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

// User + system CPU time of a process, in clock ticks.
long long CpuTicks(const std::string& proc) {
    std::ifstream in(proc + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    // After the command name: the state (field 3), ... utime (14), stime (15).
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> f;
    for (std::string word; f.size() < 13 && fields >> word;) f.push_back(word);
    if (f.size() < 13) return -1;
    return std::atoll(f[11].c_str()) + std::atoll(f[12].c_str());
}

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
    const std::string proc = "/proc/" + std::to_string(pid);
    double idleAtMs = shownMs;
    const char* untilIdle = std::getenv("ORVIK_PROBE_UNTIL_IDLE");
    if (untilIdle && *untilIdle == '1') {
        long long last = CpuTicks(proc);
        auto quietSince = std::chrono::steady_clock::now();
        idleAtMs = std::chrono::duration<double, std::milli>(quietSince - start).count();
        while (std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(idleMs)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const long long now = CpuTicks(proc);
            if (now != last) {
                last = now;
                quietSince = std::chrono::steady_clock::now();
                idleAtMs = std::chrono::duration<double, std::milli>(quietSince - start).count();
            }
        }
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
    }
    const long rss = ReadKb(proc + "/status", "VmRSS:");
    const long pss = ReadKb(proc + "/smaps_rollup", "Pss:");
    const long peak = ReadKb(proc + "/status", "VmHWM:");
    const double cpuMs = CpuTicks(proc) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::printf("%.1f %ld %ld %.1f %ld %.1f\n", shownMs, rss, pss, idleAtMs, peak, cpuMs);
    XCloseDisplay(display);
    return 0;
}

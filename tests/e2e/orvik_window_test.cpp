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

#include "tests/support/editor_launcher.h"

#ifdef ORVIK_PATH

// The full path of a program on PATH (RunProcess does not search it).
static std::string Which(const std::string& name) {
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

TEST(OrvikWindow, StartsWithItsTitleAndQuitsOnCtrlQ) {
    EditorLauncher editor(ORVIK_PATH);
    const std::string error = editor.Prepare();
    ASSERT_TRUE(error.empty()) << error;
    const pid_t pid = editor.Start({});
    ASSERT_GT(pid, 0);

    const std::string timeout = Which("timeout"), xdotool = Which("xdotool");
    const ProcessResult search =
        RunProcess({timeout, "30", xdotool, "search", "--sync", "--onlyvisible", "--name", "^Orvik$"});
    ASSERT_EQ(search.status, 0) << search.err;
    const std::string window = search.out.substr(0, search.out.find('\n'));
    ASSERT_FALSE(window.empty());

    const ProcessResult focus = RunProcess({timeout, "10", xdotool, "windowfocus", "--sync", window});
    EXPECT_EQ(focus.status, 0) << focus.err;
    const ProcessResult key = RunProcess({xdotool, "key", "--clearmodifiers", "ctrl+q"});
    EXPECT_EQ(key.status, 0) << key.err;

    EXPECT_EQ(editor.WaitForExit(pid, 10000), 0) << "orvik did not end on Ctrl-Q";
}

#endif

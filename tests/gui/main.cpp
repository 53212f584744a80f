// The GUI test binary: starts a private virtual X display for itself
// (unless only listing tests, which needs none), starts wxWidgets without a
// main loop and runs GoogleTest.
//
// The editor starts once per process, as the real program does. ctest runs
// every test in a process of its own; when this binary is run by hand with
// more than one test selected, it runs each of them in a child process of
// its own (the same binary, filtered to that one test) and sums up.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "app/gui/editor_app.h"
#include "tests/gui/harness.h"
#include "tests/support/xvfb_server.h"

wxIMPLEMENT_APP_NO_MAIN(EditorApp);

namespace {

constexpr const char* kChildVariable = "ORVIK_GUI_TEST_CHILD";

// The full names of the tests the command line selects, as this binary
// lists them.
std::vector<std::string> SelectedTests(const char* self) {
    std::string command = "'" + std::string(self) + "' --gtest_list_tests";
    const std::string filter = testing::GTEST_FLAG(filter);
    if (!filter.empty()) command += " '--gtest_filter=" + filter + "'";
    std::vector<std::string> names;
    FILE* list = popen(command.c_str(), "r");
    if (!list) return names;
    std::string suite;
    char line[4096];
    while (fgets(line, sizeof line, list)) {
        std::string text(line);
        const std::size_t comment = text.find("  #");
        if (comment != std::string::npos) text.erase(comment);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        if (text.empty()) continue;
        if (text[0] != ' ') suite = text;  // "Suite."
        else names.push_back(suite + text.substr(text.find_first_not_of(' ')));
    }
    pclose(list);
    return names;
}

// Runs each test in a child process of its own; 0 when all passed.
int RunEachInItsOwnProcess(int argc, char** argv, const std::vector<std::string>& tests) {
    std::vector<std::string> failed;
    for (const std::string& test : tests) {
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 2;
        }
        if (pid == 0) {
            std::vector<std::string> words(argv, argv + argc);
            words.push_back("--gtest_filter=" + test);
            std::vector<char*> childArgv;
            for (std::string& word : words) childArgv.push_back(word.data());
            childArgv.push_back(nullptr);
            setenv(kChildVariable, "1", 1);
            execv("/proc/self/exe", childArgv.data());
            std::perror("execv");
            _exit(127);
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed.push_back(test);
    }
    std::printf("\n%zu tests, each in a process of its own: %zu failed\n", tests.size(), failed.size());
    for (const std::string& test : failed) std::printf("  FAILED %s\n", test.c_str());
    return failed.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // The arguments as given, for the child processes.
    const std::vector<char*> given(argv, argv + argc);
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    // A filter without patterns names at most one test (as ctest runs them).
    const std::string filter = testing::GTEST_FLAG(filter);
    const bool oneTest = !filter.empty() && filter != "*" && filter.find_first_of("*?:-") == std::string::npos;
    if (!oneTest && !std::getenv(kChildVariable)) {
        const std::vector<std::string> tests = SelectedTests(argv[0]);
        if (tests.size() > 1)
            return RunEachInItsOwnProcess(static_cast<int>(given.size()), const_cast<char**>(given.data()), tests);
    }

    // Never on the user's own display. ORVIK_TEST_DISPLAY=1 keeps the
    // current DISPLAY instead (to watch a test run).
    XvfbServer xvfb;
    if (!std::getenv("ORVIK_TEST_DISPLAY")) {
        std::string error;
        if (!xvfb.Start(&error)) {
            std::fprintf(stderr, "cannot start a virtual X display: %s\n", error.c_str());
            return 2;
        }
    }
    // A new user's locale: plain "C", nothing else set. The program must
    // show Greek whatever the locale (GTK's own texts included).
    if (!std::getenv("ORVIK_TEST_KEEP_LOCALE")) {
        for (const char* name : {"LC_ALL", "LANGUAGE", "LC_MESSAGES", "LC_CTYPE", "LC_NUMERIC", "LC_COLLATE",
                                 "LC_TIME", "LC_MONETARY"})
            unsetenv(name);
        setenv("LANG", "C", 1);
    }
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);

    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "cannot start wxWidgets (no display?)\n");
        return 2;
    }
    InstallTestHooks();
    const int result = RUN_ALL_TESTS();
    wxEntryCleanup();
    return result;
}

// The GUI test binary: re-runs itself under xvfb-run (unless only listing
// tests), starts wxWidgets without a main loop and runs GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include <wx/app.h>
#include <wx/init.h>

#include "app/editor_app.h"
#include "tests/gui/harness.h"

wxIMPLEMENT_APP_NO_MAIN(EditorApp);

namespace {

// Never on the user's own display: a private Xvfb for every run.
void ReexecUnderXvfb(int argc, char** argv) {
    if (std::getenv("ORVIK_UNDER_XVFB")) return;
    setenv("ORVIK_UNDER_XVFB", "1", 1);
    setenv("GDK_BACKEND", "x11", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"), const_cast<char*>("-screen 0 1280x1024x24")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    perror("xvfb-run");
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    // InitGoogleTest takes its flags out of argv; the run under Xvfb needs
    // them all (--gtest_filter above all, or every process runs every test).
    std::vector<char*> original(argv, argv + argc);
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();  // needs no display
    ReexecUnderXvfb(static_cast<int>(original.size()), original.data());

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

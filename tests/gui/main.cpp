// The GUI test binary: starts a private virtual X display for itself
// (unless only listing tests, which needs none), starts wxWidgets without a
// main loop and runs GoogleTest.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/init.h>

#include "app/editor_app.h"
#include "tests/gui/harness.h"
#include "tests/xvfb_server.h"

wxIMPLEMENT_APP_NO_MAIN(EditorApp);

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();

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

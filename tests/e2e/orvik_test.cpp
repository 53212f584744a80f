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

#include "tests/support/editor_launcher.h"
#include "tests/support/files.h"

#ifdef ORVIK_PATH

namespace {

std::string FindWindow(const std::string& titlePattern) { return EditorLauncher::FindWindow(titlePattern); }

// One editor at a time, started with the shipped data folder as its home.
class OrvikTest : public testing::Test {
protected:
    void SetUp() override {
        if (!EditorLauncher::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
        const std::string error = m_editor.Prepare();
        ASSERT_TRUE(error.empty()) << error;
        m_dir = m_editor.Dir();
    }

    using Launch = EditorLauncher::Options;

    void StartOrvik(const std::vector<std::string>& args) { StartOrvik(args, Launch()); }
    void StartOrvik(const std::vector<std::string>& args, Launch launch) {
        launch.fileSizeLimit = m_fileSizeLimit;
        m_pid = m_editor.Start(args, launch);
        ASSERT_GT(m_pid, 0);
    }

    // Ends the editor started last (if it still runs) and returns its
    // exit status, or 128 + the signal that ended it.
    int StopOrvik() {
        const int status = m_editor.Stop(m_pid);
        m_pid = -1;
        return status;
    }

    // Waits for the editor to end by itself; its status, or -1 on timeout.
    int WaitForExit(int timeoutMs) {
        const int status = m_editor.WaitForExit(m_pid, timeoutMs);
        if (status >= 0) m_pid = -1;
        return status;
    }

    // The first visible window whose title matches, waiting for it while
    // the editor runs; empty if it never comes.
    std::string WaitForWindow(const std::string& titlePattern, int timeoutMs = 20000) {
        return m_editor.WaitForWindow(titlePattern, m_pid, timeoutMs);
    }

    // Ctrl-O in the untitled editor just started, then in the open dialog
    // (it starts in the editor's working folder) the first row of the
    // list, as a user picks it: Return is held a second, long enough for
    // the X server to repeat it.
    void PickFirstRowOfTheOpenDialog() {
        const std::string window = WaitForWindow("^Orvik$");
        ASSERT_FALSE(window.empty());
        Xdotool({"windowfocus", "--sync", window});
        Xdotool({"key", "--clearmodifiers", "ctrl+o"});
        const std::string dialog = WaitForWindow("^Διάβασμα αρχείου$");
        ASSERT_FALSE(dialog.empty());
        Xdotool({"windowfocus", "--sync", dialog});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Xdotool({"key", "--clearmodifiers", "Home"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Xdotool({"keydown", "Return"});
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        Xdotool({"keyup", "Return"});
    }

    static std::string WindowTitle(const std::string& window) { return EditorLauncher::WindowTitle(window); }
    bool Running() const { return m_editor.Running(m_pid); }
    static void Xdotool(const std::vector<std::string>& args) { EditorLauncher::Xdotool(args); }

    EditorLauncher m_editor{ORVIK_PATH};
    std::string m_dir;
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
    ASSERT_TRUE(WaitUntil([&] { return !(window = FindWindow("Orvik - " + path)).empty() || !Running(); }))
        << "no window titled \"Orvik - " << path << "\"";
    ASSERT_FALSE(window.empty()) << "orvik ended early";

    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "--clearmodifiers", "x"});
    Xdotool({"key", "--clearmodifiers", "ctrl+s"});
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(path).size() == original.size() + 1; }))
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
    ASSERT_TRUE(WaitUntil([&] { return !(window = FindWindow("Orvik - " + path)).empty() || !Running(); }));
    ASSERT_FALSE(window.empty()) << "orvik ended early";
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "--clearmodifiers", "x"});
    Xdotool({"key", "--clearmodifiers", "ctrl+s"});
    std::string box;
    ASSERT_TRUE(WaitUntil([&] { return !(box = FindWindow("^ΠΡΟΣΟΧΗ$")).empty() || !Running(); }));
    ASSERT_TRUE(Running()) << "the file-size limit ended the editor";
    EXPECT_FALSE(box.empty());
    EXPECT_TRUE(ReadFile(path) == original);
    auto names = [&] { return FolderNames(folder); };
    EXPECT_EQ(names(), std::vector<std::string>{"ledger.rep"});

    const ProcessResult lift = RunProcess({"/usr/bin/prlimit", "--pid", std::to_string(m_pid), "--fsize=unlimited"});
    ASSERT_EQ(lift.status, 0) << lift.err;
    Xdotool({"windowfocus", "--sync", box});
    Xdotool({"key", "--clearmodifiers", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return FindWindow("^ΠΡΟΣΟΧΗ$").empty(); }));
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "--clearmodifiers", "ctrl+s"});
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(path).size() == original.size() + 1; }))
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
    ASSERT_TRUE(WaitUntil([&] { return !(box = FindWindow("^ΠΡΟΣΟΧΗ$")).empty() || !Running(); }))
        << "no message window titled ΠΡΟΣΟΧΗ";
    EXPECT_FALSE(box.empty()) << "orvik ended without the message";
    EXPECT_FALSE(WaitForWindow("^Orvik$").empty());  // the main window, untitled document
}


// File names are the bytes of the real command line, whatever the locale:
// a Greek UTF-8 name and an ISO 8859-7 name (not UTF-8) open, show in the
// title and are saved under their own bytes, with the argument rules
// applied to the real arguments (a "-" and an "a.rep" lie in the folder as
// decoys: neither is opened nor written).
TEST_F(OrvikTest, CommandLineNamesAreTheirBytesInEveryLocale) {
    const std::string greek = "\xCE\x91\xCE\xB2.rep";  // "Αβ.rep" in UTF-8
    const std::string iso = "\xC1\xE2.rep";              // "Αβ.rep" in ISO 8859-7
    const std::string fffd = "\xEF\xBF\xBD";
    const std::string dosFile = "\x80\x99\r\n";         // "Αβ" in DOS Greek
    struct Case {
        const char* lang;  // nullptr: no LANG at all
        std::vector<std::string> args;
        std::string opened;  // which argument names the file read
        std::string shown;   // the title
        std::string saved;   // the file after "x" and Ctrl-S (which writes DOS Greek)
        std::string content = "\x80\x99\r\n";  // of the file opened: "Αβ" in DOS Greek
    };
    const std::string isoFile = "\xC1\xE2\r\n";  // "Αβ" in ISO 8859-7, for the "-" cases
    const Case cases[] = {
        {"C", {greek}, greek, "Orvik - " + greek, "x" + dosFile},
        {"C.UTF-8", {greek}, greek, "Orvik - " + greek, "x" + dosFile},
        {nullptr, {"a.rep", greek}, greek, "Orvik - " + greek, "x" + dosFile},
        {"C", {iso}, iso, "Orvik - " + fffd + fffd + ".rep", "x" + dosFile},
        // "-": the bytes are read unchanged, as ISO 8859-7.
        {"C.UTF-8", {iso, "-"}, iso, "Orvik - " + fffd + fffd + ".rep", "x" + dosFile, isoFile},
        {"C", {"-", iso}, iso, "Orvik - " + fffd + fffd + ".rep", "x" + dosFile, isoFile},
        {"C.UTF-8", {"a.rep", iso}, iso, "Orvik - " + fffd + fffd + ".rep", "x" + dosFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang ? c.lang : "(no LANG)") + " " + testing::PrintToString(c.args));
        for (const std::string& name : {greek, iso})
            WriteFile(m_dir + "/" + name, name == c.opened ? c.content : dosFile);
        WriteFile(m_dir + "/-", "decoy\n");
        WriteFile(m_dir + "/a.rep", "decoy\n");
        Launch launch;
        launch.cwd = m_dir;
        launch.env = {"LC_ALL", "LANGUAGE", c.lang ? std::string("LANG=") + c.lang : std::string("LANG")};
        StartOrvik(c.args, launch);
        const std::string window = WaitForWindow("^Orvik - ");
        ASSERT_FALSE(window.empty()) << "no window with a file name in its title";
        EXPECT_EQ(WindowTitle(window), c.shown);
        Xdotool({"windowfocus", "--sync", window});
        Xdotool({"key", "--clearmodifiers", "x"});
        Xdotool({"key", "--clearmodifiers", "ctrl+s"});
        EXPECT_TRUE(WaitUntil([&] { return ReadFile(m_dir + "/" + c.opened) == c.saved; }, 10000))
            << testing::PrintToString(ReadFile(m_dir + "/" + c.opened));
        for (const std::string& name : {greek, iso}) {
            if (name != c.opened) {
                EXPECT_EQ(ReadFile(m_dir + "/" + name), dosFile);
            }
        }
        EXPECT_EQ(ReadFile(m_dir + "/-"), "decoy\n");
        EXPECT_EQ(ReadFile(m_dir + "/a.rep"), "decoy\n");
        EXPECT_TRUE(Running());
        StopOrvik();
    }
}

// What is not an ordinary file, given on the command line, never blocks
// the editor or ends it: a named pipe nobody writes to, an endless device,
// a file larger than the memory the process may have and one whose text
// the control cannot hold. Each gives the read-failure message; the
// editor then runs on and ends normally on Ctrl-Q.
TEST_F(OrvikTest, InputThatIsNoOrdinaryFileIsRefused) {
    const std::string fifo = m_dir + "/pipe.rep";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    constexpr long kLimit = 1536L << 20;  // the address space of the editor (about 500 MB used at start)
    const std::string larger = m_dir + "/larger.rep", tooLargeToShow = m_dir + "/zeros.rep";
    WriteFile(larger, "");
    WriteFile(tooLargeToShow, "");
    ASSERT_EQ(::truncate(larger.c_str(), 2 * kLimit), 0);     // sparse: no disk space
    ASSERT_EQ(::truncate(tooLargeToShow.c_str(), 300L << 20), 0);  // read fits; 4 bytes a character do not
    struct Case {
        std::string input;
        long addressSpace;
    };
    const Case cases[] = {{fifo, -1}, {"/dev/zero", kLimit}, {larger, kLimit}, {tooLargeToShow, kLimit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Launch launch;
        launch.addressSpace = c.addressSpace;
        StartOrvik({c.input}, launch);
        // Hundreds of megabytes are read and converted first: slow on a
        // loaded machine.
        const std::string box = WaitForWindow("^ΠΡΟΣΟΧΗ$", 90000);
        ASSERT_FALSE(box.empty()) << "no read-failure message; orvik " << (Running() ? "runs" : "ended");
        EXPECT_FALSE(WaitForWindow("^Orvik$").empty());  // untitled: nothing was read
        Xdotool({"windowfocus", "--sync", box});
        Xdotool({"key", "--clearmodifiers", "Return"});
        const std::string window = WaitForWindow("^Orvik$");
        ASSERT_FALSE(window.empty());
        Xdotool({"windowfocus", "--sync", window});
        Xdotool({"key", "--clearmodifiers", "ctrl+q"});
        EXPECT_EQ(WaitForExit(20000), 0);
        if (m_pid > 0) StopOrvik();
    }
}

// "Ολα τα αρχεία (*.*)" lists every file, names without a dot too: in a
// folder holding "notes" and "z.rep", the first row of the real open dialog
// is "notes" (GTK's "*.*" would hide it and offer "z.rep" first).
TEST_F(OrvikTest, AllFilesFilterListsNamesWithoutADot) {
    const std::string folder = m_dir + "/templates";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteFile(folder + "/notes", "\x80\r\n");
    WriteFile(folder + "/z.rep", "\x81\r\n");
    Launch launch;
    launch.env = {"GSETTINGS_BACKEND=memory"};
    launch.cwd = folder;
    StartOrvik({}, launch);
    PickFirstRowOfTheOpenDialog();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(WaitForWindow("^Orvik - " + folder + "/notes$").empty())
        << "opened instead: " << WindowTitle(WaitForWindow("^Orvik"));
}

// A name picked in the real open dialog is the file's own bytes, in any
// locale: a Greek UTF-8 name and an ISO 8859-7 one open, show in the title,
// and Ctrl-S writes exactly that file again.
TEST_F(OrvikTest, NamesPickedInTheOpenDialogAreTheirBytes) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* lang;
        std::string name, shown;
    };
    const Case cases[] = {
        {"C", "\xCE\x91\xCE\xB2.rep", "\xCE\x91\xCE\xB2.rep"},
        {"C", "\xC1\xE2.rep", fffd + fffd + ".rep"},
        {"C.UTF-8", "\xC1\xE2.rep", fffd + fffd + ".rep"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " " + testing::PrintToString(c.name));
        const std::string folder = m_dir + "/pick" + std::to_string(++round);
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        WriteFile(folder + "/" + c.name, "\x80\x99\r\n");
        Launch launch;
        launch.env = {"GSETTINGS_BACKEND=memory", "LC_ALL", "LANGUAGE", std::string("LANG=") + c.lang};
        launch.cwd = folder;
        StartOrvik({}, launch);
        PickFirstRowOfTheOpenDialog();
        if (HasFatalFailure()) return;
        const std::string opened = WaitForWindow("^Orvik - ");
        ASSERT_FALSE(opened.empty()) << "nothing was opened";
        EXPECT_EQ(WindowTitle(opened), "Orvik - " + folder + "/" + c.shown);
        Xdotool({"windowfocus", "--sync", opened});
        // The held Return that picked the row put nothing into the text;
        // once it is up, the next Return is a line break again.
        Xdotool({"key", "--clearmodifiers", "x"});
        Xdotool({"key", "--clearmodifiers", "Return"});
        Xdotool({"key", "--clearmodifiers", "ctrl+s"});
        EXPECT_TRUE(WaitUntil([&] { return ReadFile(folder + "/" + c.name) == "x\r\n\x80\x99\r\n"; }, 10000))
            << testing::PrintToString(ReadFile(folder + "/" + c.name));
        StopOrvik();
    }
}

#endif  // ORVIK_PATH

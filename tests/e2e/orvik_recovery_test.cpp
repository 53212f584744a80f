// Unsaved text outlives the end of the real editor: ended by SIGHUP, SIGTERM
// or SIGINT, killed with SIGKILL once its copy was due, or cut off from its
// display; started again, it offers the text back, and the answer (Yes, No,
// Cancel) is checked on the bytes saved to disk.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/recovery_copy.h"
#include "tests/support/editor_launcher.h"
#include "tests/support/files.h"

#ifdef ORVIK_PATH

namespace {

constexpr const char* kOfferTitle = "^ΑΝΑΚΤΗΣΗ ΚΕΙΜΕΝΟΥ$";

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string FindWindow(const std::string& titlePattern) { return EditorLauncher::FindWindow(titlePattern); }

// A DOS Greek template with CR LF line ends: "ΑΒΓ 12", "αβγ.".
const std::string kOriginal = "\x80\x81\x82 12\r\n\x98\x99\x9A.\r\n";

class OrvikRecoveryTest : public testing::Test {
protected:
    void SetUp() override {
        if (!EditorLauncher::HaveXdotool()) GTEST_SKIP() << "xdotool is not installed";
        const std::string error = m_editor.Prepare();
        ASSERT_TRUE(error.empty()) << error;
        m_dir = m_editor.Dir();
        m_recovery = m_editor.StateFolder() + "/orvik/recovery";
    }

    pid_t StartOrvik(const std::vector<std::string>& args = {}) {
        EditorLauncher::Options quiet;
        quiet.quiet = true;
        return m_editor.Start(args, quiet);
    }

    // Exit status (128 + signal when a signal ended it), -1 on time-out.
    int WaitForExit(pid_t pid, int timeoutMs = 20000) { return m_editor.WaitForExit(pid, timeoutMs); }
    bool Alive(pid_t pid) { return m_editor.Running(pid); }
    std::string WaitForWindow(const std::string& title, pid_t pid) { return m_editor.WaitForWindow(title, pid); }
    static void Xdotool(const std::vector<std::string>& args) { EditorLauncher::Xdotool(args); }

    // Types into the window and gives the editor time to take the keys.
    void TypeInto(const std::string& window, const std::string& text) {
        Xdotool({"windowfocus", "--sync", window});
        Xdotool({"key", "--clearmodifiers", "ctrl+End"});
        Xdotool({"type", "--clearmodifiers", "--delay", "30", text});
        Pause(1500);
    }

    // Answers the offer with a key: Return (Yes, the default), Escape
    // (Cancel), or the keys that reach No.
    void Answer(const std::string& box, const std::vector<std::string>& keys) {
        Xdotool({"windowfocus", "--sync", box});
        Pause(300);
        for (const std::string& key : keys) Xdotool({"key", "--clearmodifiers", key});
    }

    std::vector<std::string> Copies() const {
        std::vector<std::string> names;
        for (const std::string& name : FolderNames(m_recovery))
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".copy") == 0) names.push_back(name);
        return names;
    }

    // The copy's document name and text; fails the test when it is no good copy.
    std::pair<std::string, std::string> ReadCopy(const std::string& name) {
        RecoveryInfo info;
        std::string text;
        const RecoveryReadStatus status = DecodeRecoveryCopy(ReadFile(m_recovery + "/" + name), &info, &text);
        EXPECT_EQ(status, RecoveryReadStatus::Ok) << name;
        return {info.name, text};
    }

    // Opens the file, types, and ends the editor with the signal; for
    // SIGKILL and a lost display, only once its copy has been written.
    void LeaveUnsavedText(const std::string& path, int signal, const std::string& typed);

    EditorLauncher m_editor{ORVIK_PATH};
    std::string m_dir, m_recovery;
};

// The text of the template with the typed characters at its end, as saved.
std::string Saved(const std::string& typed) { return kOriginal + typed + "\r\n"; }
// The same in the editor (Windows Greek, LF).
std::string InEditor(const std::string& typed) {
    return "\xC1\xC2\xC3 12\n\xE1\xE2\xE3.\n" + typed;
}

void OrvikRecoveryTest::LeaveUnsavedText(const std::string& path, int signal, const std::string& typed) {
    WriteFile(path, kOriginal);
    const pid_t pid = StartOrvik({path});
    const std::string window = WaitForWindow("^Orvik - " + path + "$", pid);
    ASSERT_FALSE(window.empty()) << "no window for " << path;
    TypeInto(window, typed);
    if (signal == SIGKILL || signal == 0) {
        // The copy is written about 5 seconds after the typing stops.
        ASSERT_TRUE(WaitUntil([&] { return Copies().size() == 1; }, 20000)) << "no copy was written";
        EXPECT_EQ(ReadCopy(Copies()[0]).second, InEditor(typed));
    } else {
        EXPECT_TRUE(Copies().empty()) << "a copy before it was due";
    }
    if (signal == 0) {
        // More typing after the copy; then the display goes away.
        TypeInto(window, "+");
        m_editor.Display().Stop();
        EXPECT_EQ(WaitForExit(pid), 1);
        std::string error;
        ASSERT_TRUE(m_editor.Display().Start(&error)) << error;
    } else {
        ASSERT_EQ(::kill(pid, signal), 0);
        EXPECT_EQ(WaitForExit(pid), 128 + signal) << "not ended by the signal";
    }
    ASSERT_EQ(Copies().size(), 1u);
    const auto copy = ReadCopy(Copies()[0]);
    EXPECT_EQ(copy.first, path);
    EXPECT_EQ(copy.second, InEditor(signal == 0 ? typed + "+" : typed));
    EXPECT_EQ(ReadFile(path), kOriginal) << "the file itself was written";
}

}  // namespace

// Each way of ending, then the next start answered Yes: the text is back
// under the document's name with its line ends, and Ctrl-S saves it. The
// file named on the command line is then not opened.
TEST_F(OrvikRecoveryTest, TextIsTakenBackAfterEachWayOfEnding) {
    struct Case {
        const char* what;
        int signal;  // 0: the display is lost
    };
    const Case cases[] = {
        {"SIGHUP", SIGHUP},
        {"SIGTERM", SIGTERM},
        {"SIGINT", SIGINT},
        {"SIGKILL after the copy", SIGKILL},
        {"lost display", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = m_dir + "/invoice.rep";
        const std::string other = m_dir + "/other.rep";
        WriteFile(other, "other\r\n");
        LeaveUnsavedText(path, c.signal, "xyz");
        if (HasFatalFailure()) return;

        const pid_t pid = StartOrvik({other});
        const std::string box = WaitForWindow(kOfferTitle, pid);
        ASSERT_FALSE(box.empty()) << "no offer";
        Answer(box, {"Return"});
        const std::string window = WaitForWindow("^Orvik - " + path + "$", pid);
        ASSERT_FALSE(window.empty()) << "the document did not come back";
        EXPECT_TRUE(FindWindow("^Orvik - " + other + "$").empty());
        // The taken-back text is unsaved: this editor has its own copy of it.
        EXPECT_TRUE(WaitUntil([&] { return Copies().size() == 1; }, 5000));
        Xdotool({"windowfocus", "--sync", window});
        Xdotool({"key", "--clearmodifiers", "ctrl+s"});
        const std::string expected = Saved(c.signal == 0 ? "xyz+" : "xyz");
        EXPECT_TRUE(WaitUntil([&] { return ReadFile(path) == expected; }))
            << testing::PrintToString(ReadFile(path));
        EXPECT_TRUE(WaitUntil([&] { return Copies().empty(); })) << "the copy stayed after the save";
        Xdotool({"key", "--clearmodifiers", "ctrl+q"});
        EXPECT_EQ(WaitForExit(pid), 0);
        EXPECT_EQ(ReadFile(other), "other\r\n");
        std::system(("rm -rf '" + m_recovery + "'").c_str());
    }
}

// No deletes the copy and the start goes on to the command-line file;
// Cancel keeps it for the next start, which offers it again.
TEST_F(OrvikRecoveryTest, NoDeletesTheCopyAndCancelKeepsIt) {
    const std::string path = m_dir + "/letter.let";
    const std::string other = m_dir + "/other.rep";
    WriteFile(other, "other\r\n");

    LeaveUnsavedText(path, SIGTERM, "abc");
    ASSERT_FALSE(HasFatalFailure());
    pid_t pid = StartOrvik({other});
    std::string box = WaitForWindow(kOfferTitle, pid);
    ASSERT_FALSE(box.empty());
    Answer(box, {"shift+Tab", "shift+Tab", "Return"});  // from Yes, past Cancel, to No
    EXPECT_FALSE(WaitForWindow("^Orvik - " + other + "$", pid).empty()) << "the command-line file was not opened";
    EXPECT_TRUE(WaitUntil([&] { return Copies().empty(); })) << "No kept the copy";
    Xdotool({"key", "--clearmodifiers", "ctrl+q"});
    EXPECT_EQ(WaitForExit(pid), 0);
    EXPECT_EQ(ReadFile(path), kOriginal);

    LeaveUnsavedText(path, SIGINT, "def");
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::string> left = Copies();
    pid = StartOrvik();
    box = WaitForWindow(kOfferTitle, pid);
    ASSERT_FALSE(box.empty());
    Answer(box, {"Escape"});
    EXPECT_FALSE(WaitForWindow("^Orvik$", pid).empty());
    EXPECT_EQ(Copies(), left) << "Cancel did not keep the copy";
    Xdotool({"key", "--clearmodifiers", "ctrl+q"});
    EXPECT_EQ(WaitForExit(pid), 0);
    EXPECT_EQ(Copies(), left);

    pid = StartOrvik();
    box = WaitForWindow(kOfferTitle, pid);
    ASSERT_FALSE(box.empty()) << "the kept copy was not offered again";
    Answer(box, {"Return"});
    const std::string window = WaitForWindow("^Orvik - " + path + "$", pid);
    ASSERT_FALSE(window.empty());
    Xdotool({"windowfocus", "--sync", window});
    Xdotool({"key", "--clearmodifiers", "ctrl+s"});
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(path) == Saved("def"); })) << testing::PrintToString(ReadFile(path));
}

// Two editors at once keep two copies, each of its own document; a running
// editor's copy is never offered to another, a killed one's is.
TEST_F(OrvikRecoveryTest, TwoEditorsKeepTheirCopiesApart) {
    const std::string first = m_dir + "/first.rep", second = m_dir + "/second.rep";
    WriteFile(first, kOriginal);
    WriteFile(second, kOriginal);
    const pid_t a = StartOrvik({first});
    const std::string windowA = WaitForWindow("^Orvik - " + first + "$", a);
    ASSERT_FALSE(windowA.empty());
    TypeInto(windowA, "one");
    ASSERT_TRUE(WaitUntil([&] { return Copies().size() == 1; })) << "no copy of the first editor";

    // The second starts while the first runs: nothing to offer.
    const pid_t b = StartOrvik({second});
    const std::string windowB = WaitForWindow("^Orvik - " + second + "$", b);
    ASSERT_FALSE(windowB.empty());
    EXPECT_TRUE(FindWindow(kOfferTitle).empty()) << "a running editor's copy was offered";
    TypeInto(windowB, "two");
    ASSERT_TRUE(WaitUntil([&] { return Copies().size() == 2; })) << "no copy of the second editor";

    std::map<std::string, std::string> byName;
    for (const std::string& name : Copies()) byName.insert(ReadCopy(name));
    EXPECT_EQ(byName[first], InEditor("one"));
    EXPECT_EQ(byName[second], InEditor("two"));

    // The first is killed; a third editor offers its copy, and only its.
    ::kill(a, SIGKILL);
    EXPECT_EQ(WaitForExit(a), 128 + SIGKILL);
    const pid_t c = StartOrvik();
    const std::string box = WaitForWindow(kOfferTitle, c);
    ASSERT_FALSE(box.empty());
    Answer(box, {"Return"});
    const std::string windowC = WaitForWindow("^Orvik - " + first + "$", c);
    ASSERT_FALSE(windowC.empty()) << "not the killed editor's document";
    EXPECT_TRUE(FindWindow(kOfferTitle).empty()) << "a second copy offered in one start";
    Xdotool({"windowfocus", "--sync", windowC});
    Xdotool({"key", "--clearmodifiers", "ctrl+s"});
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(first) == Saved("one"); })) << testing::PrintToString(ReadFile(first));
    EXPECT_EQ(ReadFile(second), kOriginal);
    EXPECT_TRUE(Alive(b));
}

#endif  // ORVIK_PATH

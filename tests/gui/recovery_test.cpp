// The recovery copy in the real editor: it holds the control's text after
// every kind of edit, comes 5 seconds after the last change, goes with a
// save, New, Open and the end; a failure shows once in the message field;
// at start-up the copies of ended editors are offered with the real box.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/msgdlg.h>

#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/ids.h"
#include "app/recovery_copy.h"
#include "tests/support/recovery_info.h"
#include "app/recovery_folder.h"
#include "app/gui/recovery_keeper.h"
#include "platform/gui/file_name.h"
#include "tests/gui/harness.h"
#include "text/gui/file_text_ctrl.h"

namespace {

constexpr const char* kCaption = "ΑΝΑΚΤΗΣΗ ΚΕΙΜΕΝΟΥ";
constexpr const char* kCannotWrite = "Δεν μπορεί να γραφτεί το αντίγραφο ανάκτησης του κειμένου";

std::string Question(const std::string& name, std::int64_t when) {
    return "Βρέθηκε κείμενο που δεν είχε σωθεί:\n" + name + "\n(τελευταία αλλαγή " + FormatLastChange(when) +
           ")\nΝα ανακτηθεί;";
}

class RecoveryTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        setenv("XDG_STATE_HOME", (m_tempDir + "/state").c_str(), 1);
        m_folder = m_tempDir + "/state/orvik/recovery";
    }

    RecoveryKeeper* Keeper() const { return m_frame->m_recovery.get(); }

    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(m_folder.c_str()), ::closedir);
        if (!d) return names;
        while (const dirent* e = ::readdir(d.get()))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        std::sort(names.begin(), names.end());
        return names;
    }

    bool HasOwnCopy() const {
        return ::access((m_folder + "/" + Keeper()->Copy().Name() + ".copy").c_str(), F_OK) == 0;
    }

    // This editor's copy; fails the test when it is not a good one.
    RecoveryInfo OwnCopy(std::string* text) const {
        RecoveryInfo info;
        EXPECT_EQ(DecodeRecoveryCopy(ReadBytes(m_folder + "/" + Keeper()->Copy().Name() + ".copy"), &info, text),
                  RecoveryReadStatus::Ok);
        return info;
    }

    // A copy left by an editor that ended without removing it.
    void LeaveDeadCopy(const RecoveryInfo& info, const std::string& text) {
        OwnRecoveryCopy copy(m_folder);
        ASSERT_TRUE(copy.Write(info, TextPieces{text, {}}, false));
    }

    std::string m_folder;
};

}  // namespace

// Whatever changes the text, the copy written next holds exactly what the
// control holds, with the document's name, line ends, code page and caret.
TEST_F(RecoveryTest, CopyHoldsTheControlsTextAfterEveryKindOfEdit) {
    const std::string path = TempPath("invoice.rep");
    WriteBytes(path, "\x80\x81\x82 12\r\n\x98\x99\x9A.\r\n");  // DOS Greek, CR LF
    const std::string inserted = TempPath("insert.txt");
    WriteBytes(inserted, "ins\r\n");
    ASSERT_TRUE(StartEditor({"-", path}));  // read as ISO 8859-7
    FocusEditor();

    struct Edit {
        const char* what;
        std::function<void()> make;
    };
    const Edit edits[] = {
        {"typed keys", [&] { TypeText("ab"); }},
        {"Greek text from an input method", [&] { Text()->WriteText(wxString::FromUTF8("αβγ")); }},
        {"Backspace and Delete",
         [&] {
             Text()->SetInsertionPoint(2);
             PressKey(WXK_BACK);
             PressKey(WXK_DELETE);
         }},
        {"paste with CR LF and a lone CR",
         [&] {
             SetClipboardText("p\r\nq\rr");
             Text()->SetInsertionPoint(Text()->GetLastPosition());
             Command(ID_EDIT_PASTE);
         }},
        {"cut of a selection",
         [&] {
             Text()->SetSelection(3, 9);
             Command(ID_EDIT_CUT);
         }},
        {"insert file",
         [&] {
             Text()->SetInsertionPoint(1);
             wxTEST_DIALOG(Command(ID_FILE_INSERT), ExpectFileDialog(inserted));
         }},
        {"replace all",
         [&] {
             g_searchText = "a";
             g_replaceText.clear();
             wxTEST_DIALOG(Command(ID_REPLACE_ALL), ExpectTextEntry("ΩΩ", wxID_OK));
         }},
        {"everything removed", [&] { Text()->Remove(0, Text()->GetLastPosition()); }},
        {"typed into the empty text", [&] { TypeText("z"); }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        e.make();
        Yield();
        ASSERT_FALSE(Text()->m_saved);
        ASSERT_TRUE(Keeper()->Update(false));
        std::string text;
        const RecoveryInfo info = OwnCopy(&text);
        EXPECT_EQ(text, Text()->GetCp1253Value());
        EXPECT_EQ(info.name, path);
        EXPECT_EQ(info.fileType, 2);
        EXPECT_EQ(info.codePage, kCodePageIso8859_7);
        EXPECT_EQ(info.caret, static_cast<std::uint64_t>(Text()->GetInsertionPoint()));
    }
}

// Typing writes nothing at once; the copy comes about 5 seconds after the
// last change, not while changes keep coming.
TEST_F(RecoveryTest, CopyComesFiveSecondsAfterTheLastChange) {
    ASSERT_TRUE(StartEditor());
    FocusEditor();
    const auto start = std::chrono::steady_clock::now();
    auto lastKey = start;
    for (int i = 0; i < 6; ++i) {
        TypeText("k");
        lastKey = std::chrono::steady_clock::now();
        WaitFor([] { return false; }, 500);
        EXPECT_FALSE(HasOwnCopy()) << "a copy while typing, after key " << i;
    }
    EXPECT_FALSE(WaitFor([&] { return HasOwnCopy(); }, 4000)) << "the copy came early";
    ASSERT_TRUE(WaitFor([&] { return HasOwnCopy(); }, 10000)) << "no copy after the typing stopped";
    EXPECT_GE(std::chrono::steady_clock::now() - lastKey, std::chrono::milliseconds(4500));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(7500));
    std::string text;
    OwnCopy(&text);
    EXPECT_EQ(text, "kkkkkk");
}

// A saved document, New, Open and the normal end remove the copy.
TEST_F(RecoveryTest, SaveNewOpenAndTheEndRemoveTheCopy) {
    const std::string path = TempPath("doc.rep");
    WriteBytes(path, "abc\n");
    ASSERT_TRUE(StartEditor({path}));
    const std::string warning = "ΠΡΟΣΟΧΗ";
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"save", [&] { Command(ID_FILE_SAVE); }},
        {"save CP 928", [&] { Command(ID_FILE_SAVE_ISO); }},
        {"new", [&] { wxTEST_DIALOG(Command(ID_FILE_NEW), ExpectMessage(wxID_YES, {}, warning)); }},
        {"open",
         [&] {
             wxTEST_DIALOG(Command(ID_FILE_OPEN), ExpectMessage(wxID_YES, {}, warning), ExpectFileDialog(path));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Text()->WriteText("x");
        ASSERT_TRUE(Keeper()->Update(false));
        ASSERT_TRUE(HasOwnCopy());
        c.act();
        EXPECT_TRUE(Text()->m_saved);
        EXPECT_FALSE(HasOwnCopy());
        EXPECT_EQ(Files(), std::vector<std::string>{Keeper()->Copy().Name() + ".lock"});
    }
    Text()->WriteText("y");
    ASSERT_TRUE(Keeper()->Update(false));
    CloseEditor();
    EXPECT_TRUE(Files().empty()) << "the end left " << testing::PrintToString(Files());
}

// A copy that cannot be written shows one line in the message field (no
// box) and is written once it can be.
TEST_F(RecoveryTest, ACopyThatCannotBeWrittenIsReportedOnce) {
    WriteBytes(m_tempDir + "/state", "a file where the folder should be");
    ASSERT_TRUE(StartEditor());
    Text()->WriteText("text");
    EXPECT_FALSE(Keeper()->Update(false));
    EXPECT_EQ(StatusText(0).utf8_string(), kCannotWrite);
    m_frame->SetStatusText("other", 0);
    EXPECT_FALSE(Keeper()->Update(false));
    EXPECT_EQ(StatusText(0), "other") << "reported again";

    ASSERT_EQ(::unlink((m_tempDir + "/state").c_str()), 0);
    EXPECT_TRUE(Keeper()->Update(false));
    std::string text;
    OwnCopy(&text);
    EXPECT_EQ(text, "text");
    struct stat st;
    ASSERT_EQ(::stat(m_folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The offer: newest first, with the document's name (or "χωρίς όνομα") and
// the time of the last change; Cancel keeps a copy, Yes takes one back as
// it was (and no more are offered), the command-line file stays unopened.
TEST_F(RecoveryTest, OfferTakesBackOneCopyAsItWas) {
    const std::string named = "/srv/\xCF\xC4\xC7\xC3\xCF\xC9.rep";  // not UTF-8
    LeaveDeadCopy(Info("", 0, kCodePageDosGreek, 0, 1797000300), "newest");
    LeaveDeadCopy(Info("/srv/letter.let", 3, kCodePageIso8859_7, 6, 1797000200), "\xC1\xC2\xC3\nline 2\n");
    LeaveDeadCopy(Info(named, 1, kCodePageDosGreek, 0, 1797000100), "oldest");
    WriteBytes(m_folder + "/orvik-9-9-9.copy", "not a copy");  // skipped, left in place
    const std::string cmdLine = TempPath("cmd.rep");
    WriteBytes(cmdLine, "cmd\n");

    auto checkBox = [](wxMessageDialog* box) {
        EXPECT_EQ(box->GetMessageDialogStyle() & (wxYES_NO | wxCANCEL | wxNO_DEFAULT), wxYES_NO | wxCANCEL);
        EXPECT_EQ(box->GetYesLabel().utf8_string(), "Ναι");
        EXPECT_EQ(box->GetNoLabel().utf8_string(), "Όχι");
        EXPECT_EQ(box->GetCancelLabel().utf8_string(), "Άκυρο");
    };
    wxTEST_DIALOG(StartEditor({cmdLine}),
                  ExpectMessage(wxID_CANCEL, Question("χωρίς όνομα", 1797000300), kCaption, checkBox),
                  ExpectMessage(wxID_YES, Question("/srv/letter.let", 1797000200), kCaption, checkBox));

    EXPECT_EQ(Text()->GetCp1253Value(), "\xC1\xC2\xC3\nline 2\n");
    EXPECT_EQ(Text()->m_fileName, "/srv/letter.let");
    EXPECT_EQ(m_frame->GetTitle(), "Orvik - /srv/letter.let");
    EXPECT_EQ(Text()->m_fileType, 3);
    EXPECT_EQ(Text()->m_codePage, 928);
    EXPECT_EQ(Text()->GetInsertionPoint(), 6);
    EXPECT_FALSE(Text()->m_saved);

    // Taken back: its copy is gone and this editor has its own of the text;
    // the one cancelled, the one not asked about and the bad file stay.
    std::string text;
    const RecoveryInfo own = OwnCopy(&text);
    EXPECT_EQ(text, "\xC1\xC2\xC3\nline 2\n");
    EXPECT_EQ(own.name, "/srv/letter.let");
    EXPECT_EQ(own.lastChange, 1797000200);
    const std::vector<std::string> files = Files();
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const std::string& f) { return f.size() > 5 && f.substr(f.size() - 5) == ".copy"; }),
              4);  // newest, oldest, the bad file, this editor's
    EXPECT_EQ(ReadBytes(cmdLine), "cmd\n");
}

// The next start offers what an earlier one left (the newest copy
// cancelled, the oldest not asked about): No deletes, and the name that is
// not UTF-8 comes back byte for byte.
TEST_F(RecoveryTest, NextStartOffersTheRestAndNoDeletes) {
    const std::string named = "/srv/\xCF\xC4\xC7\xC3\xCF\xC9.rep";  // not UTF-8
    LeaveDeadCopy(Info("", 0, kCodePageDosGreek, 0, 1797000300), "newest");
    LeaveDeadCopy(Info(named, 1, kCodePageDosGreek, 0, 1797000100), "oldest");
    WriteBytes(m_folder + "/orvik-9-9-9.copy", "not a copy");  // skipped, left in place
    const std::string cmdLine = TempPath("cmd.rep");
    WriteBytes(cmdLine, "cmd\n");

    wxTEST_DIALOG(StartEditor({cmdLine}), ExpectMessage(wxID_NO, {}, kCaption), ExpectMessage(wxID_YES, {}, kCaption));
    EXPECT_EQ(Text()->GetCp1253Value(), "oldest");
    EXPECT_EQ(FileNameBytes(Text()->m_fileName), named);
    EXPECT_EQ(Text()->m_codePage, 737);
    CloseEditor();
    EXPECT_EQ(Files(), std::vector<std::string>{"orvik-9-9-9.copy"});
}

// Nothing left to offer: the command-line file opens as usual.
TEST_F(RecoveryTest, NothingToOfferOpensTheCommandLineFile) {
    ASSERT_EQ(::mkdir((m_tempDir + "/state").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((m_tempDir + "/state/orvik").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(m_folder.c_str(), 0700), 0);
    WriteBytes(m_folder + "/orvik-9-9-9.copy", "not a copy");  // skipped, left in place
    const std::string cmdLine = TempPath("cmd.rep");
    WriteBytes(cmdLine, "cmd\n");

    ASSERT_TRUE(StartEditor({cmdLine}));
    EXPECT_EQ(Text()->m_fileName, cmdLine);
    EXPECT_TRUE(Text()->m_saved);
}

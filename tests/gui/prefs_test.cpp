// The font and language-switch options, the manual and the About box.
#include "tests/gui/harness.h"

#include <fstream>

#include <wx/button.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statline.h>
#include <wx/translation.h>

#include "app/gui/editor_app.h"
#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/ids.h"
#include "app/messages.h"
#include "platform/gui/registry_key.h"
#include "text/gui/file_text_ctrl.h"

namespace {

// Font the editor is expected to start with: 12-point "courier new". It is a function-local
// static, so it is built on first use, after wx has started, and the same object comes back on
// every call.
const wxFont& StartupFont() {
    static const wxFont font(12, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "courier new");
    return font;
}

// Font the tests pick in the dialog: 20 points, bold italic. Its size and weight both differ from
// the startup font, which shows which of the two fonts was applied.
wxFont ChosenFont() { return wxFont(20, wxFONTFAMILY_ROMAN, wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD, false, "Liberation Serif"); }

// Point size of the font in effect at a position, 0 when no style is set there.
int PointSizeAt(wxTextCtrl* text, long pos) {
    wxTextAttr attr;
    // Where no style is set, GetStyle either fails or carries no font; both cases give 0, which
    // the callers compare against 12 and 20.
    if (!text->GetStyle(pos, attr) || !attr.HasFont()) return 0;
    return attr.GetFont().GetPointSize();
}

// Stored value of the option, or -1 when the key or the value is missing.
long StoredSwitch() {
    // Reads the option through the same RegistryKey key and value names that the editor uses.
    RegistryKey key(kRegistryKey);
    long value = -1;
    // -1 can be neither a stored 0 nor a stored 1, so the tests can tell a missing key apart from
    // the option being off.
    if (!key.Exists() || !key.QueryValue(kRegistryValue, &value)) return -1;
    return value;
}

// Finds the manual's viewer among the top-level windows. A frame that has been closed but not yet
// destroyed is still in that list, so it is skipped.
wxHtmlHelpFrame* OpenHelpFrame() {
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* help = dynamic_cast<wxHtmlHelpFrame*>(window))
            if (help->IsShown() && !help->IsBeingDeleted()) return help;
    return nullptr;
}

// Records what would reach the user through the log.
class RecordingLog : public wxLog {
public:
    // Warnings and errors collected one per line; an empty string means nothing would have reached
    // the user.
    wxString m_messages;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        // wx log levels fall as severity rises, so "<= wxLOG_Warning" keeps fatal errors, errors
        // and warnings and drops plain messages, info and debug output.
        if (level <= wxLOG_Warning) m_messages += msg + "\n";
    }
};

}  // namespace

class PrefsTest : public EditorTest {
protected:
    // The menu's check mark. Tests compare it with g_languageSwitch, so the menu and the state
    // must agree.
    bool LanguageChecked() const { return m_frame->GetMenuBar()->IsChecked(ID_OPT_LANG_SWITCH); }

    void WriteAboutPage(const std::string& html) {
        // Overwrites the About page in the test's home folder. The temporary stream is flushed and
        // closed at the end of the statement, before the dialog reads the file.
        std::ofstream(m_tempDir + "/home/el/about.htm") << html;
    }
};

// --- Font ---

TEST_F(PrefsTest, FontDialogStartsFromTheLastChosenFont) {
    StartEditor();
    wxFont initial;
    auto seeInitial = [&](wxFontDialog* dialog) { initial = dialog->GetFontData().GetInitialFont(); };

    // First round: picks ChosenFont and presses OK. The callback records the font the dialog
    // started from, which must be the 12-point startup font.
    wxTEST_DIALOG(Command(ID_OPT_FONT), ExpectFontDialog(ChosenFont(), wxID_OK, wxNullColour, seeInitial));
    EXPECT_EQ(initial.GetPointSize(), 12);
    EXPECT_EQ(initial.GetFaceName().Lower(), "courier new");
    EXPECT_EQ(wxGetApp().m_font.GetPointSize(), 20);

    // Second round: offers the startup font but cancels. The dialog must still start from the
    // 20-point bold font kept from the first round.
    wxTEST_DIALOG(Command(ID_OPT_FONT), ExpectFontDialog(StartupFont(), wxID_CANCEL, wxNullColour, seeInitial));
    EXPECT_EQ(initial.GetPointSize(), 20);
    EXPECT_EQ(initial.GetFaceName(), "Liberation Serif");
    EXPECT_EQ(initial.GetWeight(), wxFONTWEIGHT_BOLD);
    // Cancel keeps the font chosen before.
    EXPECT_EQ(wxGetApp().m_font.GetPointSize(), 20);
}

TEST_F(PrefsTest, FontGoesToTheSelectionOrToTheWholeTextInBlackOnWhite) {
    struct Case {
        const char* name;
        long from, to;  // selection; equal: none
        bool saved;
        long inside[2];  // positions that take the font
        long outside[2];  // positions that keep theirs (-1: none)
        bool defaultStyleChanges;
    };
    // With the selection 2..5, only positions 2 to 4 change, positions 1 and 5 keep 12 points, and
    // the default style stays. With an empty selection (3,3), the whole text (0 to 9) and the
    // default style change. m_saved starts true in one case and false in the other, so the font
    // change must leave it as it found it either way.
    const Case cases[] = {
        {"selection", 2, 5, true, {2, 4}, {1, 5}, false},
        {"whole text", 3, 3, false, {0, 9}, {-1, -1}, true},
    };
    StartEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the app font and the text's styles, so the second case does not start
        // from the first case's 20-point font.
        wxGetApp().m_font = StartupFont();
        Text()->SetValue("abcdef\nghi");
        Text()->SetStyle(0, Text()->GetLastPosition(),
                         wxTextAttr(*wxBLACK, *wxWHITE, StartupFont()));
        Text()->SetDefaultStyle(wxTextAttr(*wxBLACK, *wxWHITE, StartupFont()));
        Text()->SetSelection(c.from, c.to);
        Text()->m_saved = c.saved;

        // Red is picked in the dialog only to show that the colour is ignored: the text stays
        // black on white.
        wxTEST_DIALOG(Command(ID_OPT_FONT), ExpectFontDialog(ChosenFont(), wxID_OK, *wxRED));

        for (long pos : c.inside) {
            wxTextAttr attr;
            ASSERT_TRUE(Text()->GetStyle(pos, attr)) << pos;
            EXPECT_EQ(attr.GetFont().GetPointSize(), 20) << pos;
            EXPECT_EQ(attr.GetFont().GetWeight(), wxFONTWEIGHT_BOLD) << pos;
            // The colour picked in the dialog is not used.
            EXPECT_EQ(attr.GetTextColour(), wxColour(0, 0, 0)) << pos;
            EXPECT_EQ(attr.GetBackgroundColour(), wxColour(255, 255, 255)) << pos;
        }
        for (long pos : c.outside) {
            // -1 marks "no outside position", used by the whole-text case.
            if (pos >= 0) {
                EXPECT_EQ(PointSizeAt(Text(), pos), 12) << pos;
            }
        }
        EXPECT_EQ(Text()->GetDefaultStyle().GetFont().GetPointSize(), c.defaultStyleChanges ? 20 : 12);
        EXPECT_EQ(Text()->m_saved, c.saved);
        // A font change must not alter the text itself.
        EXPECT_EQ(Text()->GetValue(), "abcdef\nghi");
    }
}

TEST_F(PrefsTest, CancelledFontDialogChangesNothing) {
    StartEditor();
    Text()->SetValue("abc");
    Text()->SetSelection(0, 3);
    wxTEST_DIALOG(Command(ID_OPT_FONT), ExpectFontDialog(ChosenFont(), wxID_CANCEL));
    // After Cancel, the app font, the selected text and the default style all stay at 12 points.
    EXPECT_EQ(wxGetApp().m_font.GetPointSize(), 12);
    EXPECT_NE(PointSizeAt(Text(), 1), 20);
    EXPECT_EQ(Text()->GetDefaultStyle().GetFont().GetPointSize(), 12);
}

// --- Language switch ---

TEST_F(PrefsTest, LanguageSwitchChosenTwiceIsBackAsBefore) {
    StartEditor();
    // Fresh start: the switch is off, the item unchecked, and the value stored as 0 by start-up.
    ASSERT_FALSE(g_languageSwitch);
    ASSERT_FALSE(LanguageChecked());
    ASSERT_EQ(StoredSwitch(), 0);  // created by start-up

    // Each command toggles three things together: the global, the check mark and the stored value.
    Command(ID_OPT_LANG_SWITCH);
    EXPECT_TRUE(g_languageSwitch);
    EXPECT_TRUE(LanguageChecked());
    EXPECT_EQ(StoredSwitch(), 1);

    Command(ID_OPT_LANG_SWITCH);
    EXPECT_FALSE(g_languageSwitch);
    EXPECT_FALSE(LanguageChecked());
    EXPECT_EQ(StoredSwitch(), 0);
}

// Any non-zero stored value turns the switch on at start-up; turning it off then writes 0.
TEST_F(PrefsTest, LanguageSwitchStoredAsFiveIsOnAndTurnsOffAsZero) {
    {
        // The key is written in its own block before StartEditor, so it is closed before the
        // editor opens it.
        RegistryKey key(kRegistryKey);
        ASSERT_TRUE(key.Create());
        ASSERT_TRUE(key.SetValue(kRegistryValue, 5));
    }
    StartEditor();
    ASSERT_TRUE(g_languageSwitch);
    ASSERT_TRUE(LanguageChecked());

    Command(ID_OPT_LANG_SWITCH);
    EXPECT_FALSE(g_languageSwitch);
    EXPECT_FALSE(LanguageChecked());
    EXPECT_EQ(StoredSwitch(), 0);
}

TEST_F(PrefsTest, LanguageSwitchRecreatesAMissingKeyAndStillToggles) {
    StartEditor();
    // The store file is deleted after start-up. The toggle must then work without the key it read
    // at start-up and write a new one.
    ASSERT_TRUE(wxRemoveFile(RegistryKey::StorePath()));
    ASSERT_EQ(StoredSwitch(), -1);

    Command(ID_OPT_LANG_SWITCH);
    EXPECT_TRUE(g_languageSwitch);
    EXPECT_TRUE(LanguageChecked());
    EXPECT_EQ(StoredSwitch(), 1);
}

// --- About ---

TEST_F(PrefsTest, AboutBoxTakesItsSizeFromThePageReadAtEveryCall) {
    struct Case {
        const char* name;
        std::string body;
        bool tallerThanDefault;
    };
    // Twelve extra paragraphs make the page taller than 160 pixels; the short page stays under
    // that.
    std::string longBody;
    for (int i = 0; i < 12; ++i) longBody += "<p>Γραμμή " + std::to_string(i) + "</p>";
    // Both cases run in one editor. The second dialog showing the new page proves the page is read
    // again at each call rather than kept from the first.
    const Case cases[] = {
        {"short", "<p>Πρώτη μορφή</p>", false},
        {"long", longBody + "<p>Δεύτερη μορφή</p>", true},
    };
    StartEditor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAboutPage("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head><body>" + c.body + "</body></html>");
        bool checked = false;
        // Runs inside the modal dialog; "checked" proves afterwards that the callback ran at all.
        auto check = [&](wxDialog* dialog) {
            checked = true;
            EXPECT_EQ(dialog->GetTitle().utf8_string(), "Σχετικά");
            EXPECT_EQ(dialog->GetParent(), m_frame);
            auto* html = dynamic_cast<wxHtmlWindow*>(wxWindow::FindWindowByName("htmlWindow", dialog));
            ASSERT_NE(html, nullptr);
            EXPECT_TRUE(html->HasFlag(wxHW_SCROLLBAR_NEVER));
            const wxHtmlContainerCell* page = html->GetInternalRepresentation();
            ASSERT_NE(page, nullptr);
            // The HTML window is sized exactly to the laid-out page, which is 380 pixels wide, and
            // placed at 10,10.
            EXPECT_EQ(html->GetSize(), wxSize(page->GetWidth(), page->GetHeight()));
            EXPECT_EQ(html->GetPosition(), wxPoint(10, 10));
            EXPECT_EQ(html->GetSize().GetHeight() > 160, c.tallerThanDefault) << html->GetSize().GetHeight();
            EXPECT_EQ(page->GetWidth(), 380);
            // The page as it is now on disk.
            const std::string shown = html->ToText().utf8_string();
            EXPECT_NE(shown.find(c.tallerThanDefault ? "Δεύτερη μορφή" : "Πρώτη μορφή"), std::string::npos) << shown;
            // The dialog holds the whole page, the line and the button under it.
            EXPECT_GE(dialog->GetClientSize().GetHeight(), html->GetSize().GetHeight() + 20);
            // The second child must be the separator line, so the order in which the dialog
            // creates its children matters.
            EXPECT_NE(dynamic_cast<wxStaticLine*>(dialog->GetChildren()[1]), nullptr);

            auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(ok->GetLabel(), "OK");
            EXPECT_EQ(dialog->GetDefaultItem(), ok);
            // The standard dialog handling ends it on OK.
            dialog->Show();
            Yield();
            wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
            click.SetEventObject(ok);
            ok->ProcessWindowEvent(click);
            EXPECT_FALSE(dialog->IsShown());
        };
        wxTEST_DIALOG(Command(ID_HELP_ABOUT), ExpectDialog(wxID_OK, check));
        EXPECT_TRUE(checked);
    }
}

TEST_F(PrefsTest, AboutBoxWithoutItsPageStillShowsTheButton) {
    // The page is deleted before StartEditor; the dialog must still come up with an empty HTML
    // window and the OK button.
    wxRemoveFile(wxString::FromUTF8(m_tempDir + "/home/el/about.htm"));
    StartEditor();
    bool checked = false;
    auto check = [&](wxDialog* dialog) {
        checked = true;
        auto* html = dynamic_cast<wxHtmlWindow*>(wxWindow::FindWindowByName("htmlWindow", dialog));
        ASSERT_NE(html, nullptr);
        EXPECT_TRUE(html->ToText().Trim().empty());
        EXPECT_NE(dialog->FindWindow(wxID_OK), nullptr);
    };
    wxTEST_DIALOG(Command(ID_HELP_ABOUT), ExpectDialog(wxID_OK, check));
    EXPECT_TRUE(checked);
}

// --- Manual ---

// The book and the catalogue as the build stages them for the editor.
class ShippedDataTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        // Set after the base SetUp, so this folder is the one in force when StartEditor runs.
        setenv("ORVIK_HOME", ORVIK_BINARY_DIR "/data", 1);
    }
};

TEST_F(ShippedDataTest, ManualOpensOnTheMainPageAndF2ReturnsThere) {
    StartEditor();
    EXPECT_EQ(OpenHelpFrame(), nullptr);
    Command(ID_HELP_MANUAL);
    // Yield lets the help frame be created and shown before the test looks for it.
    Yield();
    wxHtmlHelpFrame* help = OpenHelpFrame();
    ASSERT_NE(help, nullptr);
    wxHtmlWindow* html = help->GetHelpWindow()->GetHtmlWindow();
    EXPECT_TRUE(html->GetOpenedPage().EndsWith("index.htm")) << html->GetOpenedPage();
    const wxString title = html->GetOpenedPageTitle();
    EXPECT_EQ(title.utf8_string(), "Orvik - Εγχειρίδιο χρήσης");
    // The Greek names of the contents come through whole.
    bool printingEntry = false;
    // Scans the book's contents for the Greek entry name compared whole, so a name cut short or
    // garbled fails.
    const wxHtmlHelpDataItems& contents = help->GetHelpWindow()->GetData()->GetContentsArray();
    for (size_t i = 0; i < contents.size(); ++i)
        printingEntry = printingEntry || contents[i].name.utf8_string() == "Εκτύπωση";
    EXPECT_TRUE(printingEntry);

    // Elsewhere in the book, F2 brings the same window back to the main page.
    html->LoadPage(html->GetOpenedPage().BeforeLast('/') + "/cpshift.htm");
    Yield();
    ASSERT_TRUE(html->GetOpenedPage().EndsWith("cpshift.htm"));
    // F2 goes through key handling rather than a Command. The same frame object must come back,
    // not a new one.
    PressKey(WXK_F2);
    EXPECT_EQ(OpenHelpFrame(), help);
    EXPECT_TRUE(html->GetOpenedPage().EndsWith("index.htm")) << html->GetOpenedPage();

    // Closing and yielding lets the frame be destroyed, so it is gone before the final check.
    help->Close(true);
    Yield();
    EXPECT_EQ(OpenHelpFrame(), nullptr);
}

TEST_F(ShippedDataTest, FrameworkTextsComeOutInGreek) {
    StartEditor();
    // Passes only if the shipped catalogue under ORVIK_HOME was loaded at start-up.
    EXPECT_EQ(wxGetTranslation("Contents").utf8_string(), "Περιεχόμενα");
}

TEST_F(PrefsTest, ManualWithoutTheTopicOpensTheViewerSilently) {
    // A book of its own, with neither "Main Page" nor its Greek name.
    std::ofstream(m_tempDir + "/home/el/orvik.hhp")
        << "[OPTIONS]\nContents file=toc.hhc\nTitle=Orvik\n\n[FILES]\nmain.htm\n";
    std::ofstream(m_tempDir + "/home/el/main.htm") << "<html><body>Orvik</body></html>\n";
    std::ofstream(m_tempDir + "/home/el/toc.hhc")
        << "<html><body><ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Other\">"
           "<param name=\"Local\" value=\"main.htm\"></object></ul></body></html>\n";
    StartEditor();
    // The recording log is installed after start-up and only around the command. The previous
    // target is restored before the log is deleted, so wx never keeps a pointer to a freed target.
    RecordingLog* log = new RecordingLog;
    wxLog* previous = wxLog::SetActiveTarget(log);
    Command(ID_HELP_MANUAL);
    Yield();
    wxLog::SetActiveTarget(previous);
    const wxString messages = log->m_messages;
    delete log;

    // Any warning or error here would have been shown to the user.
    EXPECT_TRUE(messages.empty()) << messages.utf8_string();
    wxHtmlHelpFrame* help = OpenHelpFrame();
    ASSERT_NE(help, nullptr);
    // The viewer still opens, but not on main.htm.
    EXPECT_FALSE(help->GetHelpWindow()->GetHtmlWindow()->GetOpenedPage().EndsWith("main.htm"));
    help->Close(true);
    Yield();
}

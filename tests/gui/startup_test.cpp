// Start-up of the editor: home directory, registry option, locale, the
// window and control as they stand after OnInit, the help settings.
#include "tests/gui/harness.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>

#include "app/gui/editor_app.h"
#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/ids.h"
#include "platform/gui/registry_key.h"
#include "tests/support/home.h"
#include "text/gui/file_text_ctrl.h"

namespace {

const char* const kNoBookText = "Δεν βρέθηκε το βιβλίο βοήθειας (orvik)";
const char* const kNoBookCaption = "ΠΡΟΒΛΗΜΑ ΣΤΗ ΒΟΗΘΕΙΑ";

// The shipped help book under folder + "/el/".
void MakeBook(const std::string& folder) {
    const std::string error = MakeHome(folder);
    ASSERT_TRUE(error.empty()) << error;
}

}  // namespace

// --- The home folder and the language switch: one start-up per case. ---

namespace {

// What ORVIK_HOME or HOME is set to: a folder of the test with a help book
// ("orvik", "user"), one without ("bookless"), the empty text, nothing (not
// defined); the expected home may also be the backslash.
enum class Home { Orvik, User, Bookless, Empty, Unset, Backslash };

struct HomeCase {
    const char* name;
    Home orvikHome;
    Home home;
    Home expectedHome;
    bool bookFound;
};

void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class HomeDirectoryTest : public EditorTest, public testing::WithParamInterface<HomeCase> {
protected:
    std::string Folder(Home home) const {
        switch (home) {
            case Home::Orvik: return TempPath("orvik");
            case Home::User: return TempPath("user");
            case Home::Bookless: return TempPath("bookless");
            case Home::Backslash: return "\\";
            default: return "";
        }
    }
    void Set(const char* variable, Home home) const {
        if (home == Home::Unset) unsetenv(variable);
        else setenv(variable, Folder(home).c_str(), 1);
    }
};

// With an empty home the book is "/el/orvik.hhp"; with neither variable it
// is a backslash followed by "/el/orvik.hhp", which wx's file system turns
// into "//el/orvik.hhp" (backslashes become slashes). Neither exists here:
// the root folder is not the test's to fill.
TEST_P(HomeDirectoryTest, ComesFromOrvikHomeThenHomeThenBackslash) {
    const HomeCase& c = GetParam();
    MakeBook(TempPath("orvik"));
    MakeBook(TempPath("user"));
    wxFileName::Mkdir(TempPath("bookless"), 0700, wxPATH_MKDIR_FULL);
    Set("ORVIK_HOME", c.orvikHome);
    Set("HOME", c.home);
    g_languageSwitch = false;
    if (c.bookFound) {
        StartEditor();
    } else {
        wxTEST_DIALOG(StartEditor(), ExpectMessage(wxID_OK, kNoBookText, kNoBookCaption, [](wxMessageDialog* box) {
                          EXPECT_EQ(box->GetParent(), g_mainFrame);
                          EXPECT_TRUE(box->GetMessageDialogStyle() & wxICON_EXCLAMATION);
                          EXPECT_TRUE(box->GetMessageDialogStyle() & wxOK);
                      }));
    }
    ASSERT_NE(m_frame, nullptr);
    EXPECT_EQ(g_homeDir.utf8_string(), Folder(c.expectedHome));
}

INSTANTIATE_TEST_SUITE_P(
    Startup, HomeDirectoryTest,
    testing::Values(HomeCase{"BothSetOrvikHomeWins", Home::Orvik, Home::User, Home::Orvik, true},
                    HomeCase{"BothSetBookOnlyUnderHome", Home::Bookless, Home::User, Home::Bookless, false},
                    HomeCase{"EmptyOrvikHome", Home::Empty, Home::User, Home::Empty, false},
                    HomeCase{"OnlyHome", Home::Unset, Home::User, Home::User, true},
                    HomeCase{"Neither", Home::Unset, Home::Unset, Home::Backslash, false}),
    [](const testing::TestParamInfo<HomeCase>& info) { return std::string(info.param.name); });

namespace {

struct SwitchCase {
    const char* name;
    const char* stored;  // nullptr: no settings file at all
    bool on;
    const char* storedAfter;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

}  // namespace

class LanguageSwitchStartTest : public EditorTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(LanguageSwitchStartTest, IsReadFromTheRegistryStandIn) {
    const SwitchCase& c = GetParam();
    const std::string ini = TempPath("config/orvik/registry.ini");
    if (c.stored) {
        wxFileName::Mkdir(TempPath("config/orvik"), 0700, wxPATH_MKDIR_FULL);
        std::ofstream(ini) << "[HKEY_LOCAL_MACHINE/SOFTWARE/Veltrona]\nDuzevudirRichEdit=" << c.stored << "\n";
    }
    g_languageSwitch = false;
    StartEditor();
    EXPECT_EQ(g_languageSwitch, c.on);
    EXPECT_EQ(m_frame->GetMenuBar()->IsChecked(ID_OPT_LANG_SWITCH), c.on);
    RegistryKey key(wxString("HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrona"));
    EXPECT_TRUE(key.Exists());
    wxFileConfig stored(wxString(), wxString(), ini, wxString(), wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(stored.Read("/HKEY_LOCAL_MACHINE/SOFTWARE/Veltrona/DuzevudirRichEdit", "(none)"), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Startup, LanguageSwitchStartTest,
    testing::Values(SwitchCase{"NoFileCreatesTheKeyWith0", nullptr, false, "0"},
                    SwitchCase{"Five", "5", true, "5"},
                    SwitchCase{"MinusOne", "-1", true, "-1"},
                    SwitchCase{"Zero", "0", false, "0"},
                    SwitchCase{"UnreadableCountsAs0LeftAlone", "abc", false, "abc"},
                    SwitchCase{"Empty", "", false, ""}),
    [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(EditorTest, StateAfterStartWithoutAFile) {
    StartEditor();
    ASSERT_NE(m_frame, nullptr);
    EXPECT_EQ(m_frame->GetTitle(), "Orvik");
    EXPECT_EQ(StatusText(0).utf8_string(), "Χαίρετε...");
    for (int field = 1; field <= 3; ++field) EXPECT_EQ(StatusText(field), "") << field;
    EXPECT_EQ(StatusText(4), "Win-2");
    EXPECT_EQ(wxTheApp->GetTopWindow(), m_frame);

    wxMenuBar* bar = m_frame->GetMenuBar();
    EXPECT_FALSE(bar->IsChecked(ID_OPT_ASYNC_PRINT));
    EXPECT_TRUE(bar->IsChecked(ID_OPT_FORM_FEED));
    EXPECT_FALSE(bar->IsChecked(ID_OPT_LANG_SWITCH));

    // 750 x 500, centred on the screen.
    EXPECT_EQ(m_frame->GetSize(), wxSize(750, 500));
    const wxRect screen = wxGetClientDisplayRect();
    const wxRect frame = m_frame->GetScreenRect();
    EXPECT_NEAR(frame.x + frame.width / 2, screen.x + screen.width / 2, 1);
    EXPECT_NEAR(frame.y + frame.height / 2, screen.y + screen.height / 2, 1);
    EXPECT_TRUE(m_frame->GetIcon().IsOk());
    EXPECT_EQ(m_frame->GetIcon().GetWidth(), 32);

    wxStatusBar* status = m_frame->GetStatusBar();
    ASSERT_EQ(status->GetFieldsCount(), 5);
    const int widths[] = {-1, 110, 130, 60, 70};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(status->GetStatusWidth(i), widths[i]) << i;
    EXPECT_TRUE(status->HasFlag(wxSTB_SIZEGRIP));

    FileTextCtrl* text = Text();
    EXPECT_TRUE(text->IsMultiLine());
    EXPECT_TRUE(text->HasFlag(wxHSCROLL));  // lines are not wrapped
    EXPECT_TRUE(text->GetValue().empty());
    EXPECT_TRUE(text->m_saved);
    EXPECT_EQ(text->m_linesPerPage, 66);
    EXPECT_EQ(text->m_fileType, FILETYPE_UNDETERMINED);
    EXPECT_TRUE(text->m_fileName.empty());
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == text; }));

    const wxFont& font = wxGetApp().m_font;
    EXPECT_EQ(font.GetPointSize(), 12);
    EXPECT_EQ(font.GetFaceName().Lower(), "courier new");
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_FALSE(font.GetUnderlined());
    EXPECT_EQ(wxFont::GetDefaultEncoding(), wxFONTENCODING_CP1253);
    EXPECT_EQ(text->GetFont().GetFaceName().Lower(), "courier new");
    EXPECT_EQ(m_frame->GetFont().GetFaceName().Lower(), "courier new");
    const wxTextAttr& style = text->GetDefaultStyle();
    EXPECT_EQ(style.GetTextColour(), wxColour(0, 0, 0));
    EXPECT_EQ(style.GetBackgroundColour(), wxColour(255, 255, 255));
    EXPECT_EQ(style.GetFont().GetPointSize(), 12);

    // The control fills the client area and follows its size.
    EXPECT_EQ(text->GetSize(), m_frame->GetClientSize());
    m_frame->SetSize(900, 640);
    EXPECT_TRUE(WaitFor([&] { return text->GetSize() == m_frame->GetClientSize(); }));
    EXPECT_GT(text->GetSize().x, 750);
}

TEST_F(EditorTest, TheControlIsRegisteredForCreationByName) {
    const wxClassInfo* info = wxClassInfo::FindClass("FileTextCtrl");
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->GetBaseClassName1(), L"wxTextCtrl");
    wxObject* object = info->CreateObject();
    auto* control = dynamic_cast<FileTextCtrl*>(object);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->m_linesPerPage, 66);
    EXPECT_EQ(control->m_fileType, FILETYPE_UNDETERMINED);
    EXPECT_TRUE(control->m_fileName.empty());
    EXPECT_TRUE(control->m_saved);
    delete object;
}

// The shipped catalogue (data/el/LC_MESSAGES/el.mo under the home folder,
// compiled from the project's own .po) is the one in use: wx's Greek, with
// the corrections of the project.
TEST_F(EditorTest, GreekCatalogueUnderTheHomeFolderTranslatesTheFrameworkTexts) {
    StartEditor();
    const struct {
        const char* msgid;
        const char* greek;
    } cases[] = {
        {"Close", "Κλείσιμο"},                                                   // wx's own
        {"&Cancel", "&Άκυρο"},                                                   // corrected
        {"OK", "Εντάξει"},                                                       // added
        {"Open HTML document", "Άνοιγμα εγγράφου HTML"},                         // Ά restored
        {"Show/hide navigation panel", "Εμφάνιση/απόκρυψη του πλαισίου πλοήγησης"},  // misspelt in wx's
    };
    for (const auto& c : cases) EXPECT_EQ(wxGetTranslation(c.msgid).utf8_string(), c.greek) << c.msgid;
}

TEST_F(EditorTest, HelpViewerSettingsGoToTheXdgConfigFolder) {
    StartEditor();
    const wxString expected = wxString::FromUTF8(TempPath("config")) + "/" + wxTheApp->GetAppName() + ".conf";
    EXPECT_EQ(wxFileConfig::GetLocalFileName(wxTheApp->GetAppName()), expected);
    EXPECT_TRUE(wxFileName::DirExists(TempPath("config")));
    // Once the viewer has been open its settings are written on the way out.
    m_frame->m_help.DisplayContents();
    Yield();
    CloseEditor();
    EXPECT_TRUE(wxFileName::FileExists(expected));
}

// Every text a user of the editor can reach is Greek, in the configuration
// the user runs: the shipped catalogue, the C locale (the GUI tests run under
// LANG=C), GTK's own dialogs and menus. Dialogs are shown for real, through
// the program's own hooks, and read from GTK's widgets as drawn.
#include "tests/gui/harness.h"
#include "tests/gui/gtk_probe.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filefn.h>
#include <wx/fontenum.h>
#include <wx/html/helpfrm.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/stockitem.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include "app/gui/editor_frame.h"
#include "app/ids.h"
#include "platform/gui/greek_button_labels.h"
#include "platform/gui/gtk_texts.h"
#include "prefs/gui/help_controller.h"
#include "text/gui/file_text_ctrl.h"

namespace {

bool IsLatinLetter(wchar_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F); }
bool IsGreekLetter(wchar_t c) { return (c >= 0x370 && c <= 0x3FF) || (c >= 0x1F00 && c <= 0x1FFF); }

// Names that are the same in any language: the program, code pages, systems.
// Units of measure (GTK's free-space line) are international symbols.
const std::set<std::wstring> kNames = {L"Orvik", L"CP",  L"ISO", L"Windows", L"Linux", L"Macintosh",
                                       L"LPT",   L"kB",  L"MB",  L"GB",      L"TB"};

// Texts that the program shows exactly as given to it, Latin words included.
const std::set<std::string> kGivenTexts = {
    "Win-2",                                                                 // status field 4
    "Επιλογής γραμματοσειράς (font)",                                        // help text of the font item
    "Ξεπιλέξτε αν χρησιμοποιείτε εκτυπωτή με CP 928 (λχ. Laser, Inkjet κτλ)",  // print dialog tooltip
};

// The words in Latin letters only that the text shows, outside the allowed
// names and the given file names. A run of letters that mixes scripts is a
// Greek word with a look-alike letter; "%s" and the like are format marks
// that the user sees as such; a word inside a path or file name ("a/b",
// "x.htm") is part of that name.
std::vector<std::string> EnglishWords(const wxString& text, const std::set<std::wstring>& fileNames = {}) {
    std::vector<std::string> found;
    if (kGivenTexts.count(text.utf8_string())) return found;
    const std::wstring all = text.ToStdWstring();
    size_t i = 0;
    while (i < all.size()) {
        if (!IsLatinLetter(all[i]) && !IsGreekLetter(all[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        bool latinOnly = true;
        while (end < all.size() && (IsLatinLetter(all[end]) || IsGreekLetter(all[end]))) {
            latinOnly = latinOnly && IsLatinLetter(all[end]);
            ++end;
        }
        // The whole blank-separated token, for file names and paths.
        size_t tokenStart = i, tokenEnd = end;
        while (tokenStart > 0 && !iswspace(all[tokenStart - 1])) --tokenStart;
        while (tokenEnd < all.size() && !iswspace(all[tokenEnd])) ++tokenEnd;
        const std::wstring word = all.substr(i, end - i);
        const std::wstring token = all.substr(tokenStart, tokenEnd - tokenStart);
        const bool formatMark = i > 0 && all[i - 1] == '%';
        const bool keyOrCodeName = end < all.size() && iswdigit(all[end]);  // F1, ISO8859, lp0
        const bool pathOrFile = token.find('/') != std::wstring::npos || (i > 0 && all[i - 1] == '.') ||
                                (end < all.size() && all[end] == '.' && end + 1 < all.size() &&
                                 IsLatinLetter(all[end + 1]));
        if (latinOnly && !formatMark && !keyOrCodeName && !pathOrFile && !kNames.count(word) && !fileNames.count(word) &&
            !fileNames.count(token))
            found.push_back(wxString(word).utf8_string());
        i = end;
    }
    return found;
}

// Every text of a window that wx knows and GTK does not draw as a label:
// tooltips, tree and list items, HTML pages, notebook tabs, tool help.
void CollectWxTexts(wxWindow* window, std::vector<wxString>* out) {
    if (!window->GetToolTipText().empty()) out->push_back(window->GetToolTipText());
    if (auto* tree = dynamic_cast<wxTreeCtrl*>(window)) {
        std::vector<wxTreeItemId> pending{tree->GetRootItem()};
        while (!pending.empty()) {
            const wxTreeItemId item = pending.back();
            pending.pop_back();
            if (!item.IsOk()) continue;
            if (item != tree->GetRootItem() || !tree->HasFlag(wxTR_HIDE_ROOT)) out->push_back(tree->GetItemText(item));
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk(); c = tree->GetNextChild(item, cookie))
                pending.push_back(c);
        }
    }
    if (auto* list = dynamic_cast<wxListBox*>(window))
        for (unsigned i = 0; i < list->GetCount(); ++i) out->push_back(list->GetString(i));
    if (auto* book = dynamic_cast<wxNotebook*>(window))
        for (size_t i = 0; i < book->GetPageCount(); ++i) out->push_back(book->GetPageText(i));
    if (auto* bar = dynamic_cast<wxToolBar*>(window))
        for (size_t i = 0; i < bar->GetToolsCount(); ++i) {
            const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
            if (tool->IsSeparator()) continue;
            out->push_back(tool->GetShortHelp());
            out->push_back(tool->GetLongHelp());
        }
    for (wxWindow* child : window->GetChildren()) CollectWxTexts(child, out);
}

class GreekTextsTest : public EditorTest {
protected:
    // Every text of the window, as drawn by GTK and as held by wx.
    std::vector<wxString> TextsOf(wxWindow* window) {
        std::vector<wxString> texts = ShownLabels(window);
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) texts.push_back(top->GetTitle());
        if (auto* box = dynamic_cast<wxMessageDialog*>(window)) texts.push_back(box->GetMessage());
        CollectWxTexts(window, &texts);
        return texts;
    }

    // Fails for every English word; "where" names the place.
    void ExpectGreek(const std::vector<wxString>& texts, const std::string& where,
                     const std::set<std::string>& alsoGiven = {}) {
        for (const wxString& text : texts) {
            if (alsoGiven.count(text.utf8_string())) continue;
            for (const std::string& word : EnglishWords(text, m_fileNames))
                ADD_FAILURE() << where << ": \"" << word << "\" in \"" << text.utf8_string() << "\"";
        }
    }

    void SetUp() override {
        EditorTest::SetUp();
        // The folders a file chooser shows on its path bar are file names.
        for (const wxString& path : {wxString::FromUTF8(m_tempDir + "/home"), wxGetCwd()})
            for (const wxString& part : wxSplit(path, '/')) m_fileNames.insert(part.ToStdWstring());
    }

    std::set<std::wstring> m_fileNames;
};

// A font's own name ("DejaVu Sans Mono Bold"): an installed family or one of
// fontconfig's generic names, with or without a style.
bool IsFontName(const wxString& text) {
    static const wxArrayString families = [] {
        wxArrayString names = wxFontEnumerator::GetFacenames();
        for (const char* generic : {"Sans", "Serif", "Monospace"}) names.push_back(generic);
        return names;
    }();
    for (const wxString& family : families)
        if (text == family || text.StartsWith(family + " ")) return true;
    return false;
}

wxHtmlHelpFrame* HelpFrame() {
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* help = dynamic_cast<wxHtmlHelpFrame*>(w))
            if (!wxTheApp->IsScheduledForDestruction(help)) return help;
    return nullptr;
}

}  // namespace

// The checker itself: what it must find and what it must let pass.
TEST(EnglishWordsTest, FindsLatinWordsOutsideNamesAndFileNames) {
    const struct {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"Άνοιγμα αρχείου", {}},
        {"Cancel", {"Cancel"}},
        {"44 of 44", {"of"}},
        {"Εμφάνιση (navigation panel)", {"navigation", "panel"}},
        {"Ανοιγμα αρχείου ISO8859-7 (CP 928)...", {}},
        {"Windows:\nΔώστε τον αριθμό θύρας", {}},
        {"Δεν βρέθηκε το αρχείο /tmp/x/about.htm", {}},
        {"Αρχεία (*.rep)", {}},
        {"A\xce\xbd" "τικατάσταση", {}},  // a Latin A inside a Greek word
        {"Δώστε το %s", {}},
        {"Win-2", {}},
        {"Win-3", {"Win"}},
        {"Βοήθεια (F1, F2)", {}},
        {"Search contents", {"Search", "contents"}},
        {"OK", {"OK"}},
    };
    for (const auto& c : cases) EXPECT_EQ(EnglishWords(wxString::FromUTF8(c.text)), c.words) << c.text;
}

// GTK's own texts come from its gettext domain, which start-up switches on
// in Greek although the rest of the locale stays "C" (numbers with a point).
TEST_F(GreekTextsTest, GtkOwnTextsAreGreekUnderTheCLocale) {
    ASSERT_STREQ(std::getenv("LANG"), "C") << "the GUI tests run under LANG=C (tests/gui/main.cpp)";
    StartEditor();
    // wx makes its "C" the C library's "C.UTF-8" where that exists; only the
    // message category is the toolkit's.
    for (int category : {LC_NUMERIC, LC_CTYPE, LC_COLLATE, LC_TIME, LC_MONETARY})
        EXPECT_TRUE(wxString(setlocale(category, nullptr)).StartsWith("C")) << setlocale(category, nullptr);
    EXPECT_EQ(wxString::Format("%.1f", 1.5), "1.5");
    // The file chooser (sidebar, columns, name field, overwrite question),
    // the text's context menu and the font chooser.
    const char* const msgids[] = {"Recent", "Home", "Desktop", "Other Locations", "Name", "Size", "Type",
                                  "Modified", "_Name:", "_Replace", "_Cancel", "_Open", "_Save",
                                  "A file named “%s” already exists.  Do you want to replace it?",
                                  "Cu_t", "_Copy", "_Paste", "_Delete", "Select _All",
                                  "Search font name", "_Select"};
    for (const char* msgid : msgids) {
        const std::string shown = ToolkitText(msgid);
        EXPECT_NE(shown, msgid);
        for (const std::string& word : EnglishWords(wxString::FromUTF8(shown)))
            ADD_FAILURE() << "GTK text \"" << msgid << "\" shows \"" << word << "\" in \"" << shown << "\"";
    }
}

// The menus, the status bar and every dialog the commands open: shown for
// real and read as GTK draws them.
TEST_F(GreekTextsTest, EveryMenuAndDialogIsGreek) {
    StartEditor();
    wxMenuBar* bar = m_frame->GetMenuBar();
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
        ExpectGreek({bar->GetMenuLabelText(m)}, "menu title");
        for (wxMenuItem* item : bar->GetMenu(m)->GetMenuItems())
            if (!item->IsSeparator()) ExpectGreek({item->GetItemLabelText(), item->GetHelp()}, "menu item");
    }
    for (int f = 0; f < m_frame->GetStatusBar()->GetFieldsCount(); ++f) ExpectGreek({StatusText(f)}, "status bar");

    const struct {
        int command;
        const char* what;
        std::set<std::string> partLabels;  // labels the program is given as they stand
    } commands[] = {
        {ID_FILE_OPEN, "open", {}},
        {ID_FILE_INSERT, "insert file", {}},
        {ID_FILE_OPEN_ISO, "open CP 928", {}},
        {ID_FILE_SAVE_AS, "save as", {}},
        {ID_FILE_SAVE_ISO_AS, "save CP 928 as", {}},
        {ID_FILE_PRINT, "print", {}},
        {ID_FIND, "find", {}},
        {ID_REPLACE, "replace", {}},
        {ID_OPT_FILE_TYPE, "file type", {"OK"}},
        {ID_OPT_FONT, "font", {}},
        {ID_OPT_PAGE_LINES, "page length", {}},
        {ID_OPT_PRINT_COMMAND, "print command", {}},
        {ID_HELP_ABOUT, "about", {"OK"}},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> titles;
        RealDialogs real([&](wxDialog* dialog) {
            titles.push_back(dialog->GetTitle().utf8_string());
            std::vector<wxString> texts = TextsOf(dialog);
            // The font chooser names the fonts as the fonts name themselves.
            if (dynamic_cast<wxFontDialog*>(dialog))
                texts.erase(std::remove_if(texts.begin(), texts.end(), IsFontName), texts.end());
            ExpectGreek(texts, std::string(c.what) + " / " + dialog->GetTitle().utf8_string(), c.partLabels);
            if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
                const bool save = files->HasFlag(wxFD_SAVE);
                const long flags = wxSTOCK_WITH_MNEMONIC | wxSTOCK_WITHOUT_ELLIPSIS;
                const std::vector<wxString> expected = {
                    wxStripMenuCodes(wxGetStockLabel(wxID_CANCEL, flags)),
                    wxStripMenuCodes(wxGetStockLabel(save ? wxID_SAVE : wxID_OPEN, flags))};
                ExpectGreek(expected, "file chooser buttons");
                EXPECT_EQ(NativeButtonLabels(dialog), expected);
            }
            if (dynamic_cast<wxFontDialog*>(dialog)) {
                EXPECT_EQ(FontPreviewText(dialog).utf8_string(), kFontPreviewText);
                ExpectGreek(NativeButtonLabels(dialog), "font chooser buttons");
            }
        });
        Command(c.command);
        Yield();
        EXPECT_GE(real.shown, 1) << "no dialog came up";
    }

    // A question before discarding changes (GTK's message box).
    Text()->m_saved = false;
    {
        RealDialogs real([&](wxDialog* dialog) {
            const std::vector<wxString> texts = TextsOf(dialog);
            ExpectGreek(texts, "question");
            EXPECT_NE(std::find(texts.begin(), texts.end(), wxString::FromUTF8("Άκυρο")), texts.end());
        });
        Command(ID_FILE_NEW);
        Yield();
        EXPECT_EQ(real.shown, 1);
    }
    Text()->m_saved = true;
}

// The help viewer: its tool bar, tabs, buttons, contents and index, the
// count of index entries and its options dialog.
TEST_F(GreekTextsTest, HelpViewerIsGreek) {
    StartEditor();
    Command(ID_HELP_MANUAL);
    Yield();
    wxHtmlHelpFrame* help = HelpFrame();
    ASSERT_NE(help, nullptr);
    wxHtmlHelpWindow* window = help->GetHelpWindow();
    // The count of the index is filled in by "show all".
    wxCommandEvent all(wxEVT_BUTTON, wxID_HTML_INDEXBUTTONALL);
    window->GetEventHandler()->ProcessEvent(all);
    Yield();
    // The contents of the book name its systems and tools by their names.
    m_fileNames.insert({L"DOS", L"CUPS", L"raw", L"cpshift", L"lp", L"o"});
    ExpectGreek(TextsOf(help), "help viewer");

    // The main page's entry is Greek, and F2 still shows the main page.
    bool mainEntry = false;
    const wxHtmlHelpDataItems& contents = window->GetData()->GetContentsArray();
    for (size_t i = 0; i < contents.size(); ++i) mainEntry = mainEntry || contents[i].name.utf8_string() == kMainPageEntry;
    EXPECT_TRUE(mainEntry);
    window->GetHtmlWindow()->LoadPage(window->GetHtmlWindow()->GetOpenedPage().BeforeLast('/') + "/cpshift.htm");
    Yield();
    PressKey(WXK_F2);
    EXPECT_TRUE(window->GetHtmlWindow()->GetOpenedPage().EndsWith("index.htm"))
        << window->GetHtmlWindow()->GetOpenedPage();

    {
        RealDialogs real([&](wxDialog* dialog) { ExpectGreek(TextsOf(dialog), "help options"); });
        wxCommandEvent options(wxEVT_TOOL, wxID_HTML_OPTIONS);
        window->GetEventHandler()->ProcessEvent(options);
        Yield();
        EXPECT_EQ(real.shown, 1);
    }
    help->Close(true);
    Yield();
}

// The stock buttons of wx's entry dialogs show the catalogue's Greek; a
// label the program gives a stock id is shown exactly as given, even when
// it is wx's own (older) Greek for that button.
TEST_F(GreekTextsTest, StockButtonsShowTheCataloguesGreekAndGivenLabelsStay) {
    StartEditor();
    {
        RealDialogs real([&](wxDialog* dialog) {
            auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
            auto* cancel = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
            ASSERT_NE(ok, nullptr);
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(ShownButtonLabel(ok).utf8_string(), "Εντάξει");
            EXPECT_EQ(ShownButtonLabel(cancel).utf8_string(), "Άκυρο");
        });
        Command(ID_FIND);
        Yield();
        EXPECT_EQ(real.shown, 1);
    }
    for (int command : {ID_FILE_PRINT, ID_OPT_FILE_TYPE}) {
        RealDialogs real([&](wxDialog* dialog) {
            auto* cancel = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_CANCEL));
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(ShownButtonLabel(cancel).utf8_string(), "Ακυρο");
        });
        Command(command);
        Yield();
        EXPECT_EQ(real.shown, 1) << command;
    }
}

// What the manual says of the font chooser: GTK knows no family "courier
// new" (fontconfig only stands Liberation Mono in for it), so the first
// chooser of a run has no font selected; once a font has been chosen, the
// chooser opens on that font. Its sample sentence is Greek either way.
TEST_F(GreekTextsTest, FontChooserStartsOnTheFontChosenLast) {
    StartEditor();
    std::vector<wxString> fonts;
    auto record = [&](wxDialog* dialog) {
        fonts.push_back(FontChooserFont(dialog));
        EXPECT_EQ(FontPreviewText(dialog).utf8_string(), kFontPreviewText);
    };
    {
        RealDialogs real(record);
        Command(ID_OPT_FONT);
        Yield();
    }
    const wxFont chosen(10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "DejaVu Sans Mono");
    {
        wxTEST_DIALOG(Command(ID_OPT_FONT), ExpectFontDialog(chosen));
    }
    {
        RealDialogs real(record);
        Command(ID_OPT_FONT);
        Yield();
    }
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0], "");
    EXPECT_EQ(fonts[1], "DejaVu Sans Mono 10");
}

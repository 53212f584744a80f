// The menu bar against the editor's menu table: titles, every item's label,
// help text, id and kind, in order, and the accelerators behind the tabs.
#include "tests/gui/harness.h"

#include <cstring>
#include <memory>

#include <wx/menu.h>

#include "app/gui/editor_frame.h"

namespace {

// One expected menu entry. Its kind decides what is checked: for a separator row only the kind is
// compared, and its id, label and help are ignored.
struct Row {
    int id;  // 0: separator
    const char* label;
    const char* help;
    wxItemKind kind;
};

// Short aliases, so that each table row fits on one line.
const wxItemKind N = wxITEM_NORMAL, C = wxITEM_CHECK;
// Shared separator row. The test skips id, label and help for separators, so its zero and empty
// strings are never compared.
const Row kSep = {0, "", "", wxITEM_SEPARATOR};

// Expected contents of one top-level menu: its title, with the mnemonic ampersand as wx reports
// it, and its rows in display order.
struct Menu {
    const char* title;
    std::vector<Row> rows;
};

// Expected menu bar, matched by position: menus and rows are compared by index, so any entry
// added, removed or moved in the editor needs the same change here. Ids are written as numbers
// rather than constants, so renumbering an id also fails this test.
const std::vector<Menu> kMenus = {
    {"&Αρχείο",
     {
         {100, "&Δημιουργία\tCtrl-N", "Δημιουργία νέου αρχείου", N},
         kSep,
         {101, "&Ανοιγμα...\tCtrl-O", "Ανοιγμα αρχείου", N},
         {102, "&Προσθήκη...", "Προσθήκη αρχείου στο τρέχον στη θέση του δρομέα", N},
         {105, "&Σώσιμο\tCtrl-S", "Σώσιμο του αρχείου στο δίσκο", N},
         {106, "Σώσιμο σα&ν...", "Σώσιμο αρχείου με άλλο όνομα", N},
         kSep,
         {103, "Ανοιγμα αρχείου ISO8859-7 (CP 928)...", "Ανοιγμα αρχείου κωδικοσελίδας 928", N},
         {104, "Σώσιμο αρχείου ISO8859-7 (CP 928)...", "Αποθήκευση αρχείου σε κωδικοσελίδα 928", N},
         {107, "Σώσιμο αρχείου ISO8859-7 (CP 928) σα&ν...", "Σώσιμο αρχείου κωσικοσελίδας 928 με άλλο όνομα", N},
         kSep,
         {108, "&Εκτύπωση...\tCtrl-P", "Εκτύπωση του αρχείου ή τρέχουσας επιλογής", N},
         kSep,
         {109, "Ε&ξοδος\tCtrl-Q", "Τέλος προγράμματος", N},
     }},
    {"Επε&ξεργασία",
     {
         {111, "Αντιγραφή\tCtrl-C", "Αντιγραφή επιλογής", N},
         {110, "Αποκοπή\tCtrl-X", "Αποκοπή επιλογής", N},
         {112, "Επικόλληση\tCtrl-V", "Επικόλληση επιλογής", N},
     }},
    {"&Εύρεση",
     {
         {113, "&Εύρεση...\tF3", "Εύρεση σειράς χαρακτήρων", N},
         {114, "Εύρεση ε&πόμενου\tF4", "Εύρεση επόμενης σειράς χαρακτήρων", N},
         // The help text starts with a Latin capital A.
         {115, "&Αντικατάσταση με...\tF5", "A\xce\xbd" "τικατάσταση σειράς χαρακτήρων με ότι δηλώσετε", N},
         {116, "Επόμενη αντικατάστα&ση\tF6", "Αντικατάσταση της επόμενης σειράς χαρακτήρων", N},
         {117, "&Αντικατάσταση ΟΛΩΝ με...\tF7", "Συνολική αντικατάσταση της σειράς χαρακτήρων", N},
     }},
    {"&Παράμετροι",
     {
         {120, "Επιλογή γραμματοσειράς...", "Επιλογής γραμματοσειράς (font)", N},
         kSep,
         {121, "Αριθμός γραμμών σελίδας εκτυπωτή...", "Αριθμός γραμμών σελίδας εκτυπωτή", N},
         {122, "Ορισμός εντολής εκτύπωσης...", "Εντολή με την οποία θα γίνονται οι εκτυπώσεις", N},
         {123, "Ασύγχρονες εκτυπώσεις", "Να μην αναμένεται η ολοκλήρωση των εκτυπώσεων", C},
         {124, "Προώθηση τελευταίας σελίδας", "Να προωθείται η τελευταία σελίδα της εκτύπωσης", C},
         kSep,
         {125, "Εναλλαγή (διόρθωση) γλώσσας",
          "Να γίνεται εναλλαγή/διόρθωση της κωδικοποίησης στο σώσιμο των αρχείων", C},
         kSep,
         {119, "Ορισμός τύπου κειμένων που σώζονται...", "Ορισμός του τύπου των παραγόμενων αρχείων", N},
     }},
    {"&Βοήθεια",
     {
         {127, "&Εγχειρίδιο χρήσης\tF2", "Εγχειρίδιο χρήσης προγράμματος", N},
         {128, "&Σχετικά\tF1", "Πληροφορίες για το πρόγραμμα", N},
     }},
};

// The accelerator of a label as wx parses it, e.g. "Ctrl-N" -> Ctrl + 'N'.
std::string AccelOf(const char* label) {
    // Everything after the first tab is the accelerator text. A label without a tab gives an empty
    // string, which the test reads as "this item has no accelerator".
    const char* tab = std::strchr(label, '\t');
    return tab ? tab + 1 : "";
}

}  // namespace

// Walks the menus and their items in parallel by index. The count asserts come first, so the index
// into rows can never run past the end of the table.
TEST_F(EditorTest, MenuBarMatchesTheMenuTable) {
    StartEditor();
    wxMenuBar* bar = m_frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), kMenus.size());
    for (std::size_t m = 0; m < kMenus.size(); ++m) {
        SCOPED_TRACE(kMenus[m].title);
        EXPECT_EQ(bar->GetMenuLabel(m).utf8_string(), kMenus[m].title);
        const wxMenuItemList& items = bar->GetMenu(m)->GetMenuItems();
        ASSERT_EQ(items.size(), kMenus[m].rows.size());
        std::size_t i = 0;
        for (const wxMenuItem* item : items) {
            const Row& row = kMenus[m].rows[i++];
            SCOPED_TRACE(row.label);
            EXPECT_EQ(item->GetKind(), row.kind);
            if (row.kind == wxITEM_SEPARATOR) continue;
            EXPECT_EQ(item->GetId(), row.id);
            const std::string label = row.label;
            // Only the text before the tab is compared as a string; the accelerator after it is
            // compared below as flags and key code.
            const std::string shown = label.substr(0, label.find('\t'));
            EXPECT_EQ(item->GetItemLabel().BeforeFirst('\t').utf8_string(), shown);
            EXPECT_EQ(item->GetHelp().utf8_string(), row.help);
            // The accelerator behind the tab, compared as wx understands it.
            const std::string accelText = AccelOf(row.label);
            // The returned entry is owned here and freed at the end of each item by the
            // unique_ptr.
            std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            if (accelText.empty()) {
                EXPECT_EQ(accel, nullptr);
            } else {
                ASSERT_NE(accel, nullptr);
                wxAcceleratorEntry expected;
                // Parses the expected text with wx's own parser, so both sides are compared as
                // flags plus key code rather than as strings. For example, "F3" gives no modifier
                // flags and the key code WXK_F3.
                ASSERT_TRUE(expected.FromString(accelText));
                EXPECT_EQ(accel->GetFlags(), expected.GetFlags());
                EXPECT_EQ(accel->GetKeyCode(), expected.GetKeyCode());
            }
        }
    }
}

// Sends the highlight event straight to the frame instead of opening a menu, then reads status
// field 0. The cases cover one short help text and the longest one in the table.
TEST_F(EditorTest, HighlightedMenuItemShowsItsHelpInFieldZero) {
    StartEditor();
    const struct {
        int id;
        const char* shown;
    } cases[] = {
        {100, "Δημιουργία νέου αρχείου"},
        {125, "Να γίνεται εναλλαγή/διόρθωση της κωδικοποίησης στο σώσιμο των αρχείων"},
    };
    for (const auto& c : cases) {
        wxMenuEvent highlight(wxEVT_MENU_HIGHLIGHT, c.id);
        highlight.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(highlight);
        EXPECT_EQ(StatusText(0).utf8_string(), c.shown);
    }
}

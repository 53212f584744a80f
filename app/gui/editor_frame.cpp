/*
 * Builds the editor's main window and routes its keys. The constructor makes the text control, a
 * key-up hook, a five-field status bar and the menu bar. The menus come from row tables whose
 * labels also carry their accelerator texts. KeyCommands() turns those texts, plus the key-only
 * undo and redo rows, into one key table. OnCharHook matches each key against that table and sends
 * the matching id as a menu event, so menu clicks and keys reach the same handlers in the event
 * table; the edit handlers act on m_textCtrl and its undo history.
 */
#include "app/gui/editor_frame.h"

#include <wx/accel.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#ifdef __WXGTK__
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif

#include <iterator>
#include <vector>

#include "app/gui/globals.h"
#include "app/ids.h"
#include "app/gui/mondrian.xpm"
#include "app/gui/recovery_keeper.h"
#include "platform/gui/message_box.h"
#include "text/gui/file_text_ctrl.h"
#include "text/gui/undo_controller.h"

// Maps each menu id to its handler. OnCharHook reaches these same handlers by sending wxEVT_MENU
// with the ids of KeyCommands(), so an id sent there must appear here. ID_OPT_ASYNC_PRINT and
// ID_OPT_FORM_FEED share OnPrintOption.
wxBEGIN_EVENT_TABLE(EditorFrame, wxFrame)
    EVT_MENU(ID_FILE_NEW, EditorFrame::OnNew)
    EVT_MENU(ID_FILE_OPEN, EditorFrame::OnOpen)
    EVT_MENU(ID_FILE_INSERT, EditorFrame::OnInsertFile)
    EVT_MENU(ID_FILE_OPEN_ISO, EditorFrame::OnOpenIso)
    EVT_MENU(ID_FILE_SAVE_ISO, EditorFrame::OnSaveIso)
    EVT_MENU(ID_FILE_SAVE, EditorFrame::OnSave)
    EVT_MENU(ID_FILE_SAVE_AS, EditorFrame::OnSaveAs)
    EVT_MENU(ID_FILE_SAVE_ISO_AS, EditorFrame::OnSaveIsoAs)
    EVT_MENU(ID_FILE_PRINT, EditorFrame::OnPrint)
    EVT_MENU(ID_FILE_EXIT, EditorFrame::OnQuit)
    EVT_MENU(ID_EDIT_CUT, EditorFrame::OnCut)
    EVT_MENU(ID_EDIT_COPY, EditorFrame::OnCopy)
    EVT_MENU(ID_EDIT_PASTE, EditorFrame::OnPaste)
    EVT_MENU(ID_EDIT_UNDO, EditorFrame::OnUndo)
    EVT_MENU(ID_EDIT_REDO, EditorFrame::OnRedo)
    EVT_MENU(ID_FIND, EditorFrame::OnFind)
    EVT_MENU(ID_FIND_NEXT, EditorFrame::OnFindNext)
    EVT_MENU(ID_REPLACE, EditorFrame::OnReplace)
    EVT_MENU(ID_REPLACE_NEXT, EditorFrame::OnReplaceNext)
    EVT_MENU(ID_REPLACE_ALL, EditorFrame::OnReplaceAll)
    EVT_MENU(ID_OPT_FILE_TYPE, EditorFrame::OnFileType)
    EVT_MENU(ID_OPT_FONT, EditorFrame::OnChooseFont)
    EVT_MENU(ID_OPT_PAGE_LINES, EditorFrame::OnPageLines)
    EVT_MENU(ID_OPT_PRINT_COMMAND, EditorFrame::OnPrintCommand)
    EVT_MENU(ID_OPT_ASYNC_PRINT, EditorFrame::OnPrintOption)
    EVT_MENU(ID_OPT_FORM_FEED, EditorFrame::OnPrintOption)
    EVT_MENU(ID_OPT_LANG_SWITCH, EditorFrame::OnLanguageSwitch)
    EVT_MENU(ID_HELP_MANUAL, EditorFrame::OnManual)
    EVT_MENU(ID_HELP_ABOUT, EditorFrame::OnAbout)
    EVT_CLOSE(EditorFrame::OnCloseWindow)
    EVT_CHAR_HOOK(EditorFrame::OnCharHook)
wxEND_EVENT_TABLE()

namespace {

// One row of a menu table. BuildMenu reads it for the menu and AddMenuKeys for the key table, so
// the label's text after the tab is the one place a menu key is defined.
struct MenuRow {
    // Separator rows carry 0 with a null label and help; both readers test kind before touching
    // the label.
    int id;  // 0: separator
    // UTF-8 text where '&' marks the mnemonic and the part after a tab, such as "Ctrl-N", is the
    // accelerator.
    const char* label;
    const char* help;
    wxItemKind kind;
};

// Rows appear on screen in this order, and the accelerator texts here become keys of the main
// window through KeyCommands().
const MenuRow kFileMenu[] = {
    {ID_FILE_NEW, "&Δημιουργία\tCtrl-N", "Δημιουργία νέου αρχείου", wxITEM_NORMAL},
    {0, nullptr, nullptr, wxITEM_SEPARATOR},
    {ID_FILE_OPEN, "&Ανοιγμα...\tCtrl-O", "Ανοιγμα αρχείου", wxITEM_NORMAL},
    {ID_FILE_INSERT, "&Προσθήκη...", "Προσθήκη αρχείου στο τρέχον στη θέση του δρομέα", wxITEM_NORMAL},
    {ID_FILE_SAVE, "&Σώσιμο\tCtrl-S", "Σώσιμο του αρχείου στο δίσκο", wxITEM_NORMAL},
    {ID_FILE_SAVE_AS, "Σώσιμο σα&ν...", "Σώσιμο αρχείου με άλλο όνομα", wxITEM_NORMAL},
    {0, nullptr, nullptr, wxITEM_SEPARATOR},
    {ID_FILE_OPEN_ISO, "Ανοιγμα αρχείου ISO8859-7 (CP 928)...", "Ανοιγμα αρχείου κωδικοσελίδας 928", wxITEM_NORMAL},
    {ID_FILE_SAVE_ISO, "Σώσιμο αρχείου ISO8859-7 (CP 928)...", "Αποθήκευση αρχείου σε κωδικοσελίδα 928", wxITEM_NORMAL},
    {ID_FILE_SAVE_ISO_AS, "Σώσιμο αρχείου ISO8859-7 (CP 928) σα&ν...", "Σώσιμο αρχείου κωσικοσελίδας 928 με άλλο όνομα", wxITEM_NORMAL},
    {0, nullptr, nullptr, wxITEM_SEPARATOR},
    {ID_FILE_PRINT, "&Εκτύπωση...\tCtrl-P", "Εκτύπωση του αρχείου ή τρέχουσας επιλογής", wxITEM_NORMAL},
    {0, nullptr, nullptr, wxITEM_SEPARATOR},
    {ID_FILE_EXIT, "Ε&ξοδος\tCtrl-Q", "Τέλος προγράμματος", wxITEM_NORMAL},
};

const MenuRow kEditMenu[] = {
    {ID_EDIT_COPY, "Αντιγραφή\tCtrl-C", "Αντιγραφή επιλογής", wxITEM_NORMAL},
    {ID_EDIT_CUT, "Αποκοπή\tCtrl-X", "Αποκοπή επιλογής", wxITEM_NORMAL},
    {ID_EDIT_PASTE, "Επικόλληση\tCtrl-V", "Επικόλληση επιλογής", wxITEM_NORMAL},
};

const MenuRow kFindMenu[] = {
    {ID_FIND, "&Εύρεση...\tF3", "Εύρεση σειράς χαρακτήρων", wxITEM_NORMAL},
    {ID_FIND_NEXT, "Εύρεση ε&πόμενου\tF4", "Εύρεση επόμενης σειράς χαρακτήρων", wxITEM_NORMAL},
    // The help text starts with a Latin capital A.
    {ID_REPLACE, "&Αντικατάσταση με...\tF5", "Aντικατάσταση σειράς χαρακτήρων με ότι δηλώσετε", wxITEM_NORMAL},
    {ID_REPLACE_NEXT, "Επόμενη αντικατάστα&ση\tF6", "Αντικατάσταση της επόμενης σειράς χαρακτήρων", wxITEM_NORMAL},
    {ID_REPLACE_ALL, "&Αντικατάσταση ΟΛΩΝ με...\tF7", "Συνολική αντικατάσταση της σειράς χαρακτήρων", wxITEM_NORMAL},
};

// The three wxITEM_CHECK rows get their starting state in BuildMenuBar, not here.
const MenuRow kOptionsMenu[] = {
    {ID_OPT_FONT, "Επιλογή γραμματοσειράς...", "Επιλογής γραμματοσειράς (font)", wxITEM_NORMAL},
    {0, nullptr, nullptr, wxITEM_SEPARATOR},
    {ID_OPT_PAGE_LINES, "Αριθμός γραμμών σελίδας εκτυπωτή...", "Αριθμός γραμμών σελίδας εκτυπωτή", wxITEM_NORMAL},
    {ID_OPT_PRINT_COMMAND, "Ορισμός εντολής εκτύπωσης...", "Εντολή με την οποία θα γίνονται οι εκτυπώσεις", wxITEM_NORMAL},
    {ID_OPT_ASYNC_PRINT, "Ασύγχρονες εκτυπώσεις", "Να μην αναμένεται η ολοκλήρωση των εκτυπώσεων", wxITEM_CHECK},
    {ID_OPT_FORM_FEED, "Προώθηση τελευταίας σελίδας", "Να προωθείται η τελευταία σελίδα της εκτύπωσης", wxITEM_CHECK},
    {0, nullptr, nullptr, wxITEM_SEPARATOR},
    {ID_OPT_LANG_SWITCH, "Εναλλαγή (διόρθωση) γλώσσας", "Να γίνεται εναλλαγή/διόρθωση της κωδικοποίησης στο σώσιμο των αρχείων", wxITEM_CHECK},
    {0, nullptr, nullptr, wxITEM_SEPARATOR},
    {ID_OPT_FILE_TYPE, "Ορισμός τύπου κειμένων που σώζονται...", "Ορισμός του τύπου των παραγόμενων αρχείων", wxITEM_NORMAL},
};

const MenuRow kHelpMenu[] = {
    {ID_HELP_MANUAL, "&Εγχειρίδιο χρήσης\tF2", "Εγχειρίδιο χρήσης προγράμματος", wxITEM_NORMAL},
    {ID_HELP_ABOUT, "&Σχετικά\tF1", "Πληροφορίες για το πρόγραμμα", wxITEM_NORMAL},
};

// The Latin letter of the physical key, as the first keyboard group has
// it: with the Greek group active GTK reports Ctrl-C as Ctrl-psi, and wx
// then gives no letter at all. 0 when there is none.
int LatinLetterOfKey(const wxKeyEvent& event) {
#ifdef __WXGTK__
    const wxDisplayInfo display = wxGetDisplayInfo();
    // Any display other than X11, or no open connection, gives no keycode that Xlib can map.
    if (display.type != wxDisplayX11 || !display.dpy) return 0;
    // The raw key flags are taken as the hardware keycode. Group 0, level 0 gives the unshifted
    // symbol of the first layout, so the key that yields psi in the Greek group gives XK_c.
    const KeySym sym = XkbKeycodeToKeysym(static_cast<Display*>(display.dpy),
                                          static_cast<KeyCode>(event.GetRawKeyFlags()), 0, 0);
    // Both cases map to the upper-case letter because the key table holds 'A'..'Z': XK_c gives 'A'
    // + 2 = 'C'.
    if (sym >= XK_a && sym <= XK_z) return 'A' + static_cast<int>(sym - XK_a);
    if (sym >= XK_A && sym <= XK_Z) return 'A' + static_cast<int>(sym - XK_A);
#else
    (void)event;
#endif
    // 0 matches no entry of KeyCommands(), so OnCharHook passes the key on.
    return 0;
}

// A key of the main window and the command it runs.
struct KeyCommand {
    // Compared for equality with the event's modifiers, so Ctrl-Z does not match a Ctrl-Shift-Z
    // entry.
    int modifiers;  // wxMOD_*
    int key;        // 'A'..'Z' or WXK_*
    // Menu command id sent as a wxEVT_MENU event.
    int id;
};

// Keys without a menu item: undo and redo.
const KeyCommand kKeyOnlyCommands[] = {
    {wxMOD_CONTROL, 'Z', ID_EDIT_UNDO},
    {wxMOD_CONTROL, 'Y', ID_EDIT_REDO},
    {wxMOD_CONTROL | wxMOD_SHIFT, 'Z', ID_EDIT_REDO},
};

// The key of an accelerator text ("Ctrl-N", "F3"; a menu label's part after
// the tab), as wx parses it for the menus. false when there is none.
bool ParseKey(const wxString& text, int id, KeyCommand* out) {
    if (text.empty()) return false;
    wxAcceleratorEntry entry;
    // A text that FromString cannot parse adds no key rather than a wrong one.
    if (!entry.FromString(text)) return false;
    const int flags = entry.GetFlags();
    // Accelerator flags are converted to the wxMOD_* bits that wxKeyEvent::GetModifiers reports,
    // so OnCharHook can compare them directly; for example "Ctrl-N" gives wxMOD_CONTROL with 'N'.
    int modifiers = wxMOD_NONE;
    if (flags & wxACCEL_CTRL) modifiers |= wxMOD_CONTROL;
    if (flags & wxACCEL_SHIFT) modifiers |= wxMOD_SHIFT;
    if (flags & wxACCEL_ALT) modifiers |= wxMOD_ALT;
    *out = KeyCommand{modifiers, entry.GetKeyCode(), id};
    return true;
}

template <std::size_t N>
void AddMenuKeys(const MenuRow (&rows)[N], std::vector<KeyCommand>* keys) {
    for (const MenuRow& row : rows) {
        KeyCommand key;
        // A label without a tab gives an empty text from AfterFirst, which ParseKey refuses, so
        // menu rows without keys are skipped.
        if (row.kind != wxITEM_SEPARATOR && ParseKey(Utf8(row.label).AfterFirst('\t'), row.id, &key))
            keys->push_back(key);
    }
}

// Every key of the main window: the accelerators of the menu table and
// the keys without a menu item.
const std::vector<KeyCommand>& KeyCommands() {
    // Built once on the first call from the same tables the menus use; later calls return that
    // vector.
    static const std::vector<KeyCommand> keys = [] {
        std::vector<KeyCommand> all;
        AddMenuKeys(kFileMenu, &all);
        AddMenuKeys(kEditMenu, &all);
        AddMenuKeys(kFindMenu, &all);
        AddMenuKeys(kOptionsMenu, &all);
        AddMenuKeys(kHelpMenu, &all);
        // Key-only commands come last. OnCharHook keeps the last match, so for a key listed twice
        // these entries win.
        all.insert(all.end(), std::begin(kKeyOnlyCommands), std::end(kKeyOnlyCommands));
        return all;
    }();
    return keys;
}

template <std::size_t N>
wxMenu* BuildMenu(const MenuRow (&rows)[N]) {
    // BuildMenuBar hands each menu to wxMenuBar::Append, which then owns it.
    wxMenu* menu = new wxMenu;
    for (const MenuRow& row : rows) {
        if (row.kind == wxITEM_SEPARATOR)
            menu->AppendSeparator();
        else
            menu->Append(row.id, Utf8(row.label), Utf8(row.help), row.kind);
    }
    return menu;
}

}  // namespace

// m_textCtrl stays null until the body creates the control, so nothing in the initializer list may
// use it.
EditorFrame::EditorFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                         const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style), m_textCtrl(nullptr), m_help(wxHF_DEFAULT_STYLE) {
    // A child window of the frame, which destroys it. EditorApp::OnInit styles and fills it after
    // the frame exists.
    m_textCtrl = new FileTextCtrl(this, wxID_ANY, wxString(), wxPoint(0, 0), wxDefaultSize,
                                  wxTE_MULTILINE | wxTE_RICH | wxHSCROLL | wxVSCROLL);
    // Key releases in the control go to m_heldReturn first, which OnCharHook later asks about
    // repeats; Skip lets the control handle the release as well.
    m_textCtrl->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        m_heldReturn.OnKeyUp(event);
        event.Skip();
    });

    // Field 0 (width -1) takes whatever space the fixed pixel widths of the other four leave;
    // EditorApp::OnInit writes fields 0 and 4.
    CreateStatusBar(5, wxST_SIZEGRIP);
    const int widths[5] = {-1, 110, 130, 60, 70};
    SetStatusWidths(5, widths);

    SetIcon(wxIcon(mondrian_xpm));
    BuildMenuBar();
}

EditorFrame::~EditorFrame() = default;

void EditorFrame::BuildMenuBar() {
    wxMenuBar* bar = new wxMenuBar;
    bar->Append(BuildMenu(kFileMenu), Utf8("&Αρχείο"));
    bar->Append(BuildMenu(kEditMenu), Utf8("Επε&ξεργασία"));
    bar->Append(BuildMenu(kFindMenu), Utf8("&Εύρεση"));
    bar->Append(BuildMenu(kOptionsMenu), Utf8("&Παράμετροι"));
    bar->Append(BuildMenu(kHelpMenu), Utf8("&Βοήθεια"));
    // Check states are set once all menus are on the bar, because Check finds items by id across
    // the whole bar.
    bar->Check(ID_OPT_ASYNC_PRINT, false);
    bar->Check(ID_OPT_FORM_FEED, true);
    // Mirrors g_languageSwitch, which EditorApp::OnInit reads before it creates the frame.
    bar->Check(ID_OPT_LANG_SWITCH, g_languageSwitch);
    SetMenuBar(bar);
}

// GTK's text view sees keys before the menu accelerators and keeps Ctrl-C,
// Ctrl-X, Ctrl-V and F7 for itself. So every key of KeyCommands() is
// recognised here, before the control, and run as its command.
void EditorFrame::OnCharHook(wxKeyEvent& event) {
    // A key that m_heldReturn counts as a repeat of one held in a dialog is dropped: it is neither
    // run nor passed on.
    if (m_heldReturn.IsRepeatFromDialog(event)) return;
    const int modifiers = event.GetModifiers();
    int key = event.GetKeyCode();
    // With Ctrl held and a code outside 'A'..'Z', such as the Greek group's psi, the physical
    // key's Latin letter is used instead. Without Ctrl the code is kept, so F3 still matches.
    if ((modifiers & wxMOD_CONTROL) && !(key >= 'A' && key <= 'Z')) key = LatinLetterOfKey(event);
    // Stays 0 when no entry matches. The loop does not stop at the first match, so the last equal
    // entry decides.
    int id = 0;
    for (const KeyCommand& command : KeyCommands())
        if (command.modifiers == modifiers && command.key == key) id = command.id;
    // Only the main window's own keys: a dialog's keys go to the dialog.
    if (id == 0 || wxGetTopLevelParent(static_cast<wxWindow*>(event.GetEventObject())) != this) {
        // Skip hands the key on to the focused control, and also any key whose window belongs to
        // another top-level window such as a dialog.
        event.Skip();
        return;
    }
    // The key becomes the same event a menu click sends, dispatched through this frame's event
    // table to the handler of that id.
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(this);
    ProcessWindowEvent(command);
}

void EditorFrame::OnCopy(wxCommandEvent&) {
    // Copy leaves the text unchanged, so it runs without an undo step.
    if (m_textCtrl->CanCopy()) m_textCtrl->Copy();
}

void EditorFrame::OnCut(wxCommandEvent&) {
    if (!m_textCtrl->CanCut()) return;
    // The cut runs inside an UndoController::Step, as InsertFromFile does in OnInsertFile, so it
    // is recorded as one step.
    UndoController::Step step(m_textCtrl->History());
    m_textCtrl->Cut();
}

void EditorFrame::OnPaste(wxCommandEvent&) {
    if (m_textCtrl->CanPaste()) m_textCtrl->Paste();
}

// No menu item carries the undo and redo ids; they are reached only through the keys of
// kKeyOnlyCommands via OnCharHook.
void EditorFrame::OnUndo(wxCommandEvent&) { m_textCtrl->History().Undo(); }

void EditorFrame::OnRedo(wxCommandEvent&) { m_textCtrl->History().Redo(); }

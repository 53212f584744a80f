// The document commands of the File menu and the close request.
#include <wx/event.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include "app/gui/editor_frame.h"
#include "app/messages.h"
#include "platform/gui/file_name.h"
#include "platform/gui/message_box.h"
#include "text/gui/file_text_ctrl.h"
#include "text/text_buffer.h"
#include "text/gui/undo_controller.h"

namespace {

// GTK's pattern "*.*" matches only names with a dot: the first entry keeps
// its label and matches every file.
constexpr const char* kFileFilter =
    "Ολα τα αρχεία (*.*)|*|Οδηγοί αναφορών (*.rep)|*.rep|Οδηγοί επιστολών (*.let)|*.let|"
    "Οδηγοί ετικετών (*.lab)|*.lab|Ειδικοί οδηγοί (*.rdr)|*.rdr|"
    "Προσωρινά αρχεία Veltrona (*.@@@)|*.@@@|Αρχεία κειμένου (*.txt)|*.txt";

constexpr const char* kAskBeforeNew =
    "Το τρέχον αρχείο δεν έχει σωθεί.\nΝα προχωρήσω στη δημιουργία άλλου αρχείου\n"
    "αδιαφορώντας που δεν έχει σωθεί το τρέχον ;";
constexpr const char* kAskBeforeOpen =
    "Το τρέχον αρχείο δεν έχει σωθεί.\nΝα προχωρήσω στο άνοιγμα του άλλου αρχείου\n"
    "αδιαφορώντας που δεν έχει σωθεί το τρέχον ;";
constexpr const char* kAskBeforeEnd =
    "Ενδεχόμενες μεταβολές στο αρχείο δε σώθηκαν.\nΘέλετε να σωθεί το αρχείο πριν κλείσετε το πρόγραμμα;";
constexpr const char* kAskOverwriteChanged =
    "Το αρχείο άλλαξε στο δίσκο από άλλο πρόγραμμα μετά το άνοιγμά του.\n"
    "Να σωθεί το κείμενο αντικαθιστώντας τις αλλαγές αυτές;";
constexpr const char* kReadFailed = "Πρόβλημα στο διάβασμα του αρχείου";
constexpr const char* kSaveFailed = "Πρόβλημα στο σώσιμο του αρχείου";

constexpr const char* kTitleOpen = "Διάβασμα αρχείου";
constexpr const char* kTitleInsert = "Διάβασμα (προσθήκη) αρχείου";
constexpr const char* kTitleOpenIso = "Διάβασμα αρχείου CP 928";
constexpr const char* kTitleSave = "Σώσιμο αρχείου";
constexpr const char* kTitleSaveIso = "Σώσιμο αρχείου cp 928";
constexpr const char* kTitleSaveAs = "Σώσιμο αρχείου σαν";
constexpr const char* kTitleSaveIsoAs = "Σώσιμο αρχείου (8859-7) με άλλο όνομα";

// Yes, No or Cancel; closing the box counts as Cancel.
int Ask(const char* question) {
    return ShowMessage(Utf8(question), Utf8(kCaptionWarning), wxYES_NO | wxCANCEL | wxICON_HAND);
}

void Warn(const char* text) { ShowMessage(Utf8(text), Utf8(kCaptionWarning), wxOK | wxCENTRE); }

// Before the document is written under its own name: when another program
// changed, replaced or removed that file since it was read or last saved,
// only Yes lets the save go on (No is the default).
bool MayWriteOwnFile(FileTextCtrl* text) {
    if (!text->FileChangedOnDisk()) return true;
    return ShowMessage(Utf8(kAskOverwriteChanged), Utf8(kCaptionWarning),
                       wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION) == wxYES;
}

// The chosen path as the file's own bytes: GetPath loses a name that is
// not UTF-8.
wxString ChosenPath(const wxFileDialog& dialog) {
    const std::string bytes = ChosenFileBytes(dialog);
    return bytes.empty() ? dialog.GetPath() : FileNameFromBytes(bytes);
}

// The chosen path of an open dialog, or empty when it was cancelled.
wxString ChooseFileToRead(wxWindow* parent, const char* title) {
    wxFileDialog dialog(parent, Utf8(title), wxString(), wxString(), Utf8(kFileFilter));
    if (dialog.ShowModal() != wxID_OK) return wxString();
    return ChosenPath(dialog);
}

}  // namespace

void EditorFrame::OnNew(wxCommandEvent&) {
    if (!m_textCtrl->m_saved && Ask(kAskBeforeNew) != wxYES) return;
    m_textCtrl->m_fileName = wxString();
    m_textCtrl->m_saved = true;
    {
        TextBuffer::OriginScope load(m_textCtrl->Buffer(), EditOrigin::Load);
        m_textCtrl->SetValue(wxString());
    }
    m_textCtrl->Refresh(true);
    SetTitle("Orvik");
    m_textCtrl->NotifySaved();
}

namespace {

void OpenDocument(EditorFrame* frame, const char* title, bool toWindows) {
    FileTextCtrl* text = frame->m_textCtrl;
    if (!text->m_saved && Ask(kAskBeforeOpen) != wxYES) return;
    const wxString path = ChooseFileToRead(frame, title);
    if (path.empty()) return;
    if (text->LoadFromFile(path, toWindows) <= 0) Warn(kReadFailed);
}

void SaveDocument(EditorFrame* frame, const char* title, bool toDos) {
    FileTextCtrl* text = frame->m_textCtrl;
    if (!text->m_fileName.empty()) {
        if (!MayWriteOwnFile(text)) return;  // nothing written, still unsaved
        if (text->SaveToFile(text->m_fileName, toDos) <= 0) Warn(kSaveFailed);
    } else if (!frame->SaveWithDialog(Utf8(title), toDos)) {
        Warn(kSaveFailed);
    }
}

}  // namespace

void EditorFrame::OnOpen(wxCommandEvent&) { OpenDocument(this, kTitleOpen, true); }

void EditorFrame::OnOpenIso(wxCommandEvent&) { OpenDocument(this, kTitleOpenIso, false); }

void EditorFrame::OnInsertFile(wxCommandEvent&) {
    const wxString path = ChooseFileToRead(this, kTitleInsert);
    if (path.empty()) return;
    int result = 0;
    {
        UndoController::Step step(m_textCtrl->History());  // one step, with the selection it replaces
        result = m_textCtrl->InsertFromFile(path, true);
    }
    if (result <= 0) Warn(kReadFailed);
}

void EditorFrame::OnSave(wxCommandEvent&) { SaveDocument(this, kTitleSave, true); }

void EditorFrame::OnSaveIso(wxCommandEvent&) { SaveDocument(this, kTitleSaveIso, false); }

void EditorFrame::OnSaveAs(wxCommandEvent&) {
    if (!SaveWithDialog(Utf8(kTitleSaveAs), true)) Warn(kSaveFailed);
}

void EditorFrame::OnSaveIsoAs(wxCommandEvent&) {
    if (!SaveWithDialog(Utf8(kTitleSaveIsoAs), false)) Warn(kSaveFailed);
}

bool EditorFrame::SaveWithDialog(const wxString& title, bool toDos, bool* cancelled) {
    if (cancelled) *cancelled = false;
    // GTK's name field holds text. A document name that is not UTF-8 is
    // offered as its folder and its last part with replacement characters;
    // kept unchanged, that stands for the document's own name.
    const wxString& name = m_textCtrl->m_fileName;
    wxString folder, offered = name;
    std::string keptAsTyped;
    if (DisplayFileName(name) != name) {
        wxFileName file(name);
        file.MakeAbsolute();
        folder = file.GetPath();
        offered = DisplayFileName(file.GetFullName());
        keptAsTyped = FileNameBytes(folder) + "/" + offered.utf8_string();
    }
    wxFileDialog dialog(this, title, folder, offered, Utf8(kFileFilter), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) {
        if (cancelled) *cancelled = true;
        return true;  // nothing saved, nothing to report
    }
    wxString path = ChosenPath(dialog);
    if (!keptAsTyped.empty() && FileNameBytes(path) == keptAsTyped) path = name;
    return m_textCtrl->SaveToFile(path, toDos) == 1;
}

namespace {

// The question before the end and the save it offers. Close: saved, or
// the user does not want the changes; NotSaved: Yes, but the save dialog
// was cancelled, so the document is still unsaved.
enum class EndAnswer { Close, Stay, NotSaved };

EndAnswer AskBeforeEnd(EditorFrame* frame, bool* discarded) {
    FileTextCtrl* text = frame->m_textCtrl;
    *discarded = false;
    switch (Ask(kAskBeforeEnd)) {
    case wxYES: {
        if (!text->m_fileName.empty() && !MayWriteOwnFile(text)) return EndAnswer::Stay;
        bool cancelled = false;
        const bool saved = text->m_fileName.empty()
                               ? frame->SaveWithDialog(Utf8(kTitleSaveAs), true, &cancelled)
                               : text->SaveToFile(text->m_fileName, true) == 1;
        if (cancelled) return EndAnswer::NotSaved;
        if (saved) return EndAnswer::Close;
        Warn(kSaveFailed);
        return EndAnswer::Stay;
    }
    case wxNO:
        *discarded = true;
        return EndAnswer::Close;
    default:
        return EndAnswer::Stay;
    }
}

}  // namespace

void EditorFrame::OnQuit(wxCommandEvent&) {
    if (m_textCtrl->m_saved) {
        Close(true);
        return;
    }
    bool discarded = false;
    if (AskBeforeEnd(this, &discarded) == EndAnswer::Stay) return;
    // After No the close request must not ask again; after a save whose
    // dialog was cancelled it does (the document is still unsaved).
    if (discarded) m_textCtrl->m_saved = true;
    Close(true);
}

void EditorFrame::OnCloseWindow(wxCloseEvent& event) {
    if (m_textCtrl->m_saved) {
        event.Skip();
        return;
    }
    // A cancelled save dialog keeps the window and the unsaved document.
    bool discarded = false;
    if (AskBeforeEnd(this, &discarded) == EndAnswer::Close) event.Skip();
}

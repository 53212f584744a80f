// The find and replace commands: each asks for what it needs in a one-line
// text-entry dialog, works on the whole document text as Windows Greek
// bytes and shows a hit by selecting it. Offsets in that text are control
// positions (one byte per character, one per line end).
#include <algorithm>
#include <utility>

#include <wx/textdlg.h>

#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/messages.h"
#include "platform/gui/message_box.h"
#include "search/search.h"
#include "text/cp1253_unicode.h"
#include "text/gui/file_text_ctrl.h"
#include "text/gui/undo_controller.h"

namespace {

const char* const kFindPrompt =
    "Δηλώστε τη σειρά των χαρακτήρων που θέλετε να\nεντοπίσει το πρόγραμμα.\n";
const char* const kFindCaption = "ΕΥΡΕΣΗ";
const char* const kReplaceCaption = "ΑΝΤΙΚΑΤΑΣΤΑΣΗ ΜΕ";
// The replacement prompts: the search text goes between the two halves.
const char* const kReplacePromptHead = "Δηλώστε τη σειρά χαρακτήρων που θα αντικαταστήσει τη σειρά:\n\"";
const char* const kReplacePromptTail = "\"\nπου δηλώσατε προηγούμενα στην εργασία 'Εύρεση'.";
const char* const kReplaceAllPromptTail = "\"\nπου δηλώσατε προηγούμενα στην εργασία 'Ευρεση'";

const char* const kNoTargetForFind = "Πρέπει πρώτα να έχετε δηλώσει τη σειρά γραμμάτων που αποτελεί το στόχο";
const char* const kNoTarget = "Πρέπει πρώτα να έχετε δηλώσει τη σειρά γραμμάτων -στόχος-";
const char* const kNoReplacement = "Δεν έχετε δηλώσει την αντικαταστάτρια σειρά γραμμάτων.";

void Warn(const char* text) { ShowMessage(Utf8(text), Utf8(kCaptionWarning), wxOK | wxICON_HAND); }

wxString ToWx(const std::string& bytes) { return wxString(Cp1253ToWide(bytes)); }

// Asks with the text-entry dialog (no parent, centred); the answer as
// Windows Greek bytes, empty after Cancel.
std::string AskText(const wxString& prompt, const char* caption, const std::string& proposed) {
    const wxString answer =
        wxGetTextFromUser(prompt, Utf8(caption), ToWx(proposed), nullptr, wxDefaultCoord, wxDefaultCoord, true);
    return WideToCp1253(answer.ToStdWstring());
}

// Selects the hit at `offset`, the caret first; the control brings the
// caret, and with it the hit, into view.
void ShowHit(FileTextCtrl* ctrl, std::int32_t offset) {
    const long from = offset;
    ctrl->SetInsertionPoint(from);
    ctrl->SetSelection(from, from + static_cast<long>(g_searchText.size()));
}

// Replaces the first or every occurrence and puts the whole text back,
// also when nothing was found; stops when the text cannot be fetched.
// The whole command is one step of the undo history.
void ReplaceInDocument(FileTextCtrl* ctrl, bool all) {
    UndoController::Step step(ctrl->History());
    const std::string* text = ctrl->DocumentText();
    if (!text) return;
    std::string result =
        all ? ReplaceAll(*text, g_searchText, g_replaceText) : ReplaceFirst(*text, g_searchText, g_replaceText);
    // Putting the text back puts the caret at the top: the command leaves
    // it where the user had it.
    const long caret = ctrl->GetInsertionPoint();
    if (ctrl->SetDocumentText(std::move(result)) != 1) return;
    ctrl->m_saved = false;
    ctrl->SetInsertionPoint(std::min(caret, ctrl->GetLastPosition()));
}

wxString ReplacePrompt(const char* tail) { return Utf8(kReplacePromptHead) + ToWx(g_searchText) + Utf8(tail); }

// Replace with and Replace all: ask for the replacement, then replace.
void AskAndReplace(FileTextCtrl* ctrl, const char* promptTail, bool all) {
    if (g_searchText.empty()) {
        Warn(kNoTarget);
        return;
    }
    const std::string answer = AskText(ReplacePrompt(promptTail), kReplaceCaption, g_replaceText);
    if (answer.empty()) return;
    g_replaceText = answer;
    ReplaceInDocument(ctrl, all);
}

}  // namespace

void EditorFrame::OnFind(wxCommandEvent&) {
    const std::string answer = AskText(Utf8(kFindPrompt), kFindCaption, g_searchText);
    if (answer.empty()) return;
    g_searchText = answer;

    const std::string* text = m_textCtrl->DocumentText();
    g_foundPos = text ? FindOffset(*text, g_searchText, 0) : -1;
    if (g_foundPos >= 0) ShowHit(m_textCtrl, g_foundPos);
}

void EditorFrame::OnFindNext(wxCommandEvent&) {
    if (g_searchText.empty()) {
        Warn(kNoTargetForFind);
        return;
    }
    const std::string* text = m_textCtrl->DocumentText();
    g_foundPos = text ? FindNextOffset(*text, g_searchText, g_foundPos) : -1;
    if (g_foundPos >= 0) ShowHit(m_textCtrl, g_foundPos);
}

void EditorFrame::OnReplace(wxCommandEvent&) { AskAndReplace(m_textCtrl, kReplacePromptTail, false); }

void EditorFrame::OnReplaceAll(wxCommandEvent&) { AskAndReplace(m_textCtrl, kReplaceAllPromptTail, true); }

void EditorFrame::OnReplaceNext(wxCommandEvent&) {
    if (g_searchText.empty()) {
        Warn(kNoTarget);
        return;
    }
    if (g_replaceText.empty()) {
        Warn(kNoReplacement);
        return;
    }
    ReplaceInDocument(m_textCtrl, false);
}

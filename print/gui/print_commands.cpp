// The print option commands of the options menu.
#include <wx/textdlg.h>

#include "app/gui/editor_frame.h"
#include "platform/gui/message_box.h"
#include "print/page_length.h"
#include "print/gui/page_length_dialog.h"
#include "text/gui/file_text_ctrl.h"

void EditorFrame::OnPageLines(wxCommandEvent&) {
    // What was typed decides, checked here: a number from 1 to 500 becomes
    // the page length; anything else, or Cancel, leaves it as it was.
    PageLengthDialog dialog(nullptr, Utf8("Δηλώστε τον αριθμό των γραμμών της\nσελίδας χαρτιού που έχετε στον εκτυπωτή"),
                            Utf8("Αριθμός γραμμών σελίδας εκτυπωτή"), Utf8("ΑΡΙΘΜΟΣ ΓΡΑΜΜΩΝ ΕΚΤΥΠΩΤΗ"),
                            m_textCtrl->m_linesPerPage);
    if (dialog.ShowModal() != wxID_OK) return;
    if (const auto lines = ParsePageLength(dialog.GetTypedText().utf8_string())) m_textCtrl->m_linesPerPage = *lines;
}

void EditorFrame::OnPrintCommand(wxCommandEvent&) {
    const wxString answer = wxGetTextFromUser(
        Utf8("Δηλώστε την εντολή εκτύπωσης\n(πρέπει να περιέχει το %s που θα αντικατασταθεί με το\n"
             " όνομα του προσωρινού αρχείου που φτιάχνει το πρόγραμμα)"),
        Utf8("ΕΝΤΟΛΗ ΕΚΤΥΠΩΣΗΣ"), m_printCommand, nullptr, wxDefaultCoord, wxDefaultCoord, true);
    if (!answer.empty()) {
        m_printCommand = answer;
        return;
    }
    // An empty answer, or Cancel, which gives the same.
    if (ShowMessage(Utf8("Να διαγραφεί η εντολή εκτύπωσης"), Utf8("ΕΠΙΒΕΒΑΙΩΣΗ"), wxYES_NO) == wxYES)
        m_printCommand.clear();
}

// The check mark of the menu item is the setting; the menu sets it.
void EditorFrame::OnPrintOption(wxCommandEvent&) {}

/*
 * Base of dialogs whose OK button calls the subclass's Apply and ends the modal loop with 1, while
 * Cancel and closing the window end it with 0. UseLayout sizes a window to its sizer.
 */
#include "platform/gui/settings_dialog.h"

#include <wx/sizer.h>

wxBEGIN_EVENT_TABLE(SettingsDialog, wxDialog)
    EVT_BUTTON(wxID_OK, SettingsDialog::OnOk)
    EVT_BUTTON(wxID_CANCEL, SettingsDialog::OnCancel)
    EVT_CLOSE(SettingsDialog::OnClose)
wxEND_EVENT_TABLE()

SettingsDialog::SettingsDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {}

void SettingsDialog::OnOk(wxCommandEvent&) {
    Apply();
    EndDialog(1);
}

void SettingsDialog::OnCancel(wxCommandEvent&) { EndDialog(0); }

// Closing the window ends the dialog the same way Cancel does, with nothing applied.
void SettingsDialog::OnClose(wxCloseEvent&) { EndDialog(0); }

void UseLayout(wxWindow* window, wxSizer* top) {
    window->SetAutoLayout(true);
    window->SetSizer(top);
    top->Fit(window);
    top->SetSizeHints(window);
}

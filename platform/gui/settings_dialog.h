// The editor's own settings dialogs (print, file type): OK applies what the
// dialog shows (Apply) and ends it with 1; Cancel and closing the window end
// it with 0, nothing applied.
#pragma once

#include <wx/dialog.h>

class wxSizer;

class SettingsDialog : public wxDialog {
public:
    SettingsDialog(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize, long style = wxDEFAULT_DIALOG_STYLE);

protected:
    virtual void Apply() = 0;

private:
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// Makes top the window's sizer, sizes the window to it and makes that its
// minimum size.
void UseLayout(wxWindow* window, wxSizer* top);

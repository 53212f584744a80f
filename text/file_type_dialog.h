// The dialog that chooses the line ends with which the document is saved.
#pragma once

#include <wx/dialog.h>

class wxSizer;

enum FileTypeDialogId {
    ID_RADIO_UNDETERMINED = 10008,
    ID_RADIO_LINUX = 10009,
    ID_RADIO_WINDOWS = 10010,
    ID_RADIO_MACINTOSH = 10011,
};

class FileTypeDialog : public wxDialog {
public:
    FileTypeDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = wxDEFAULT_DIALOG_STYLE);

private:
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// Creates the dialog's controls and sizers on parent and returns the top
// sizer, or nullptr when the layout cannot be built.
wxSizer* BuildFileTypeLayout(wxWindow* parent, bool fit, bool setSizer);

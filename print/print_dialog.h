// The print dialog: the print settings as the starting values of one print.
#pragma once

#include <wx/dialog.h>

class EditorFrame;
class wxCloseEvent;
class wxSizer;

// Window ids of the print dialog's controls.
enum PrintDialogId {
    ID_PRINT_LABEL = 10000,
    ID_PRINT_COMMAND_TEXT = 10001,
    ID_FEED_LAST_PAGE = 10004,
    ID_SYNC_PRINT = 10005,
    ID_CP928_PRINTER = 10006,
    ID_ASYNC_PRINT = 10007,
};

class PrintDialog : public wxDialog {
public:
    PrintDialog(wxWindow* parent, wxWindowID id, const wxString& title,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = wxDEFAULT_DIALOG_STYLE);

    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnCancel(wxCloseEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

// Runs one print dialog, from its creation to its destruction.
void ShowPrintDialog(EditorFrame* frame);

// Creates the dialog's controls in parent and returns the top sizer (null
// when there is no parent). setSizer makes it the parent's sizer; callFit
// as well sizes the parent to it and makes that its minimum size.
wxSizer* BuildPrintLayout(wxWindow* parent, bool callFit, bool setSizer);

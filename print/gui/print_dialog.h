// The print dialog: the print settings as the starting values of one print.
#pragma once

#include "platform/gui/settings_dialog.h"

class EditorFrame;

// Window ids of the print dialog's controls.
enum PrintDialogId {
    ID_PRINT_LABEL = 10000,
    ID_PRINT_COMMAND_TEXT = 10001,
    ID_FEED_LAST_PAGE = 10004,
    ID_SYNC_PRINT = 10005,
    ID_CP928_PRINTER = 10006,
    ID_ASYNC_PRINT = 10007,
};

// OK prints with what the dialog shows.
class PrintDialog : public SettingsDialog {
public:
    using SettingsDialog::SettingsDialog;

private:
    void Apply() override;
};

// Runs one print dialog, from its creation to its destruction.
void ShowPrintDialog(EditorFrame* frame);

// Creates the dialog's controls in parent and lays it out with them
// (UseLayout); returns the top sizer (null when there is no parent).
wxSizer* BuildPrintLayout(wxWindow* parent);

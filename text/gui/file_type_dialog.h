// The dialog that chooses the line ends with which the document is saved.
#pragma once

#include "platform/gui/settings_dialog.h"

enum FileTypeDialogId {
    ID_RADIO_UNDETERMINED = 10008,
    ID_RADIO_LINUX = 10009,
    ID_RADIO_WINDOWS = 10010,
    ID_RADIO_MACINTOSH = 10011,
};

// OK stores the chosen type in the document.
class FileTypeDialog : public SettingsDialog {
public:
    using SettingsDialog::SettingsDialog;

private:
    void Apply() override;
};

// Creates the dialog's controls and sizers on parent and lays it out with
// them (UseLayout); returns the top sizer, or nullptr when the layout
// cannot be built.
wxSizer* BuildFileTypeLayout(wxWindow* parent);

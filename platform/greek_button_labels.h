// GTK labels the stock buttons of wx's own dialogs (the text and number
// entries) in the system's language, which is English under the C locale.
// Every modal dialog of the program passes through a hook that gives those
// buttons Greek labels before it is shown.
#pragma once

class wxWindow;

// Relabels the stock Cancel buttons below the window; custom labels stay.
void UseGreekStockLabels(wxWindow* window);

// Installs the hook once; later calls do nothing.
void InstallGreekStockLabels();

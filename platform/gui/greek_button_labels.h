// GTK shows the stock buttons of wx's own dialogs (the text and number
// entries) as its stock items, in its own words, and the buttons of its
// native choosers (files, fonts) likewise. Every modal dialog of the program
// passes through a hook that makes them show the catalogue's Greek, and gives
// the font chooser a Greek sample sentence, before it is shown. A label that
// the program gave a button is shown exactly as given.
#pragma once

class wxWindow;
class wxDialog;

// Every button below the window that GTK shows as a stock item shows its wx
// label instead (for a stock id without a label of the program's own, the
// catalogue's text for that id); other buttons are left alone.
void UseGreekStockLabels(wxWindow* window);

// What the hook does to a dialog: the above, and for the native file and
// font choosers the catalogue's labels on their buttons and the Greek sample
// sentence of the font chooser.
void UseGreekDialogTexts(wxDialog* dialog);

// The font chooser's sample sentence.
extern const char* const kFontPreviewText;

// Installs the hook (start-up, once per process).
void InstallGreekStockLabels();

// What GTK shows on the screen, for the tests to check what the user sees.
// The editor never asks any of this; the tests look into GTK here, next to
// them, and nowhere else.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

class wxButton;
class wxDialog;
class wxFileDialog;
class wxWindow;

// GTK's translation of one of its own texts, as this process would show it.
std::string ToolkitText(const char* msgid);

// What the button shows on the screen, mnemonic marks removed (a stock item
// is looked up as GTK would show it).
wxString ShownButtonLabel(wxButton* button);

// The labels of every button of a native dialog, as shown (mnemonics removed).
std::vector<wxString> NativeButtonLabels(wxDialog* dialog);

// Every text that GTK shows as a label inside the window (visible labels
// only: buttons, captions, column titles, sidebar rows).
std::vector<wxString> ShownLabels(wxWindow* window);

// Whether the window is on the screen as far as GTK knows (for the native
// dialogs, which wx shows through GTK's own loop).
bool MappedOnScreen(wxWindow* window);

// Ends a native dialog (GTK's message box) as its Cancel or Escape would.
void CancelNativeDialog(wxDialog* dialog);

// The font the chooser has selected, as GTK names it ("Family Face Size").
wxString FontChooserFont(wxDialog* fontDialog);
// The font chooser's sample sentence.
wxString FontPreviewText(wxDialog* fontDialog);

// Chooses the existing file with this path in the dialog's list, as a
// click on its row does (wx's SetPath passes the name as UTF-8, which
// misses a name that is not). Its folder is shown first; the row is chosen
// once the folder has been listed, so a caller may need to repeat the call
// while the folder loads.
void ChooseFileBytes(wxFileDialog& dialog, const std::string& path);

// GTK's own texts: the file chooser, its overwrite question, the font
// chooser and the text's context menu take their words from GTK's gettext
// domain, not from the framework's catalogue. This is the one place of the
// editor, besides the text buffer's, that talks to GTK; everything here is
// reached through plain functions.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

class wxButton;
class wxDialog;

// GTK's texts come out Greek whatever the user's locale: the C library's
// message category becomes "C.UTF-8" (plain "C" switches translations off)
// and LANGUAGE becomes "el". Every other category of the locale stays as it
// is. Call after the framework's locale is set up.
void UseGreekToolkitTexts();

// The text view's context menu offers no emoji chooser (and its shortcut is
// off): the document's code pages hold no emoji, which would come out "?".
class wxTextCtrl;
void LeaveOutEmojiChooser(wxTextCtrl* text);

// GTK's translation of one of its own texts, as this process would show it.
std::string ToolkitText(const char* msgid);

// Shows the label on the button exactly as given ("&" marks the mnemonic, as
// in wx), never replaced by one of GTK's stock items.
void ShowButtonLabel(wxButton* button, const wxString& label);

// Whether GTK shows one of its stock items on the button (wx asks for one
// when a stock id comes with the catalogue's label for it).
bool ShowsStockItem(wxButton* button);

// What the button shows on the screen, mnemonic marks removed (a stock item
// is looked up as GTK would show it).
wxString ShownButtonLabel(wxButton* button);

// The native dialogs of the framework (file and font choosers): the button
// that answers "cancel" or "accept" shows this label.
enum class NativeResponse { Cancel, Accept };
void SetNativeButtonLabel(wxDialog* dialog, NativeResponse response, const wxString& label);

// The labels of every button of a native dialog, as shown (mnemonics removed).
std::vector<wxString> NativeButtonLabels(wxDialog* dialog);

// Every text that GTK shows as a label inside the window (visible labels
// only: buttons, captions, column titles, sidebar rows), for checking what
// the user reads.
class wxWindow;
std::vector<wxString> ShownLabels(wxWindow* window);

// Whether the window is on the screen as far as GTK knows (for the native
// dialogs, which wx shows through GTK's own loop).
bool MappedOnScreen(wxWindow* window);

// Ends a native dialog (GTK's message box) as its Cancel or Escape would.
void CancelNativeDialog(wxDialog* dialog);

// The font the chooser has selected, as GTK names it ("Family Face Size"),
// and the family and face alone ("Family Face", as its label shows them).
wxString FontChooserFont(wxDialog* fontDialog);
wxString FontChooserFace(wxDialog* fontDialog);

// The font chooser's sample sentence.
void SetFontPreviewText(wxDialog* fontDialog, const wxString& text);
wxString FontPreviewText(wxDialog* fontDialog);

// GTK's own texts: the file chooser, its overwrite question, the font
// chooser and the text's context menu take their words from GTK's gettext
// domain, not from the framework's catalogue. This is the one place of the
// editor, besides the text buffer's, that talks to GTK; everything here is
// reached through plain functions.
#pragma once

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

// Shows the label on the button exactly as given ("&" marks the mnemonic, as
// in wx), never replaced by one of GTK's stock items.
void ShowButtonLabel(wxButton* button, const wxString& label);

// Whether GTK shows one of its stock items on the button (wx asks for one
// when a stock id comes with the catalogue's label for it).
bool ShowsStockItem(wxButton* button);

// The native dialogs of the framework (file and font choosers): the button
// that answers "cancel" or "accept" shows this label.
enum class NativeResponse { Cancel, Accept };
void SetNativeButtonLabel(wxDialog* dialog, NativeResponse response, const wxString& label);

// The font chooser's sample sentence.
void SetFontPreviewText(wxDialog* fontDialog, const wxString& text);

/*
 * Reaches below wx to the GTK widget behind each window: every function takes the native handle,
 * checks its GTK type and leaves a null or non-matching window alone. Button labels all go through
 * SetGtkButtonLabel, which turns off the stock item and converts wx mnemonics to GTK's. The native
 * dialogs' buttons are found by their response id.
 */
#include "platform/gui/gtk_texts.h"

#include <clocale>
#include <cstdlib>
#include <libintl.h>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/window.h>

namespace {

// GTK 3's gettext domain.
const char* const kGtkDomain = "gtk30";

// wx marks a mnemonic with "&" ("&&" is a plain "&"); GTK with "_".
std::string GtkMnemonics(const wxString& label) {
    std::string out;
    const std::string text = label.utf8_string();
    // Example: "Save && &Quit_now" becomes "Save & _Quit__now": a doubled & is a literal, a single
    // one marks the mnemonic, and a literal underscore is doubled so GTK does not take it as one.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            } else {
                out += '_';
            }
        } else if (text[i] == '_') {
            out += "__";
        } else {
            out += text[i];
        }
    }
    return out;
}

void SetGtkButtonLabel(GtkWidget* widget, const wxString& label) {
    if (!widget || !GTK_IS_BUTTON(widget)) return;
    GtkButton* button = GTK_BUTTON(widget);
    // Stock use is switched off before the label is set, so GTK shows the given text rather than a
    // stock item's.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_button_set_use_stock(button, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_button_set_use_underline(button, TRUE);
    gtk_button_set_label(button, GtkMnemonics(label).c_str());
}

GtkWidget* ResponseButton(wxDialog* dialog, NativeResponse response) {
    GtkWidget* widget = dialog ? static_cast<GtkWidget*>(dialog->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_DIALOG(widget)) return nullptr;
    GtkDialog* native = GTK_DIALOG(widget);
    if (response == NativeResponse::Cancel) return gtk_dialog_get_widget_for_response(native, GTK_RESPONSE_CANCEL);
    // The accept button may carry either GTK_RESPONSE_ACCEPT or GTK_RESPONSE_OK; ACCEPT is tried
    // first, and null comes back when neither exists, which SetGtkButtonLabel then ignores.
    GtkWidget* accept = gtk_dialog_get_widget_for_response(native, GTK_RESPONSE_ACCEPT);
    return accept ? accept : gtk_dialog_get_widget_for_response(native, GTK_RESPONSE_OK);
}

}  // namespace

void UseGreekToolkitTexts() {
    // glibc ignores LANGUAGE while the message category is plain "C"; its
    // built-in "C.UTF-8" needs no generated locale.
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    // The 1 makes setenv replace any LANGUAGE the user had set.
    setenv("LANGUAGE", "el", 1);
}

void LeaveOutEmojiChooser(wxTextCtrl* text) {
    GtkWidget* widget = text ? static_cast<GtkWidget*>(text->GetHandle()) : nullptr;
    // A multi-line wxTextCtrl is a scrolled window around the text view.
    if (widget && GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
    if (!widget || !GTK_IS_TEXT_VIEW(widget)) return;
    GtkTextView* view = GTK_TEXT_VIEW(widget);
    // Adds the no-emoji hint to the hints already set instead of replacing them.
    gtk_text_view_set_input_hints(
        view, static_cast<GtkInputHints>(gtk_text_view_get_input_hints(view) | GTK_INPUT_HINT_NO_EMOJI));
}

void ShowButtonLabel(wxButton* button, const wxString& label) {
    if (button) SetGtkButtonLabel(static_cast<GtkWidget*>(button->GetHandle()), label);
}

bool ShowsStockItem(wxButton* button) {
    GtkWidget* widget = button ? static_cast<GtkWidget*>(button->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_BUTTON(widget)) return false;
    // gtk_button_get_use_stock is deprecated in GTK 3; the macros only silence the warning around
    // the call.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return gtk_button_get_use_stock(GTK_BUTTON(widget));
    G_GNUC_END_IGNORE_DEPRECATIONS
}

void SetNativeButtonLabel(wxDialog* dialog, NativeResponse response, const wxString& label) {
    SetGtkButtonLabel(ResponseButton(dialog, response), label);
}

void SetFontPreviewText(wxDialog* fontDialog, const wxString& text) {
    GtkWidget* widget = fontDialog ? static_cast<GtkWidget*>(fontDialog->GetHandle()) : nullptr;
    if (widget && GTK_IS_FONT_CHOOSER(widget))
        gtk_font_chooser_set_preview_text(GTK_FONT_CHOOSER(widget), text.utf8_str());
}

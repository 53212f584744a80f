/*
 * Reaches past wx to the GTK widgets under wx windows: it relabels native buttons with GTK
 * mnemonics, reads back the texts a window shows, switches the toolkit's own texts to Greek, turns
 * off a text view's emoji chooser, and reads or sets a font chooser's font, face and preview text.
 * The functions that take a wx window get its GTK handle, check it for null and its GTK type, and
 * then do nothing or return an empty result when it is not the widget they expect. Buttons of a
 * native dialog are found by their response, and their text by the first GtkLabel inside them.
 */
#include "platform/gtk_texts.h"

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
    // Works on UTF-8 bytes, where '&' and '_' never occur inside a multibyte character; "&Save &&
    // _x" becomes "_Save & __x".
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
    // A null or non-button widget is ignored, so ResponseButton's result can be passed unchecked.
    if (!widget || !GTK_IS_BUTTON(widget)) return;
    GtkButton* button = GTK_BUTTON(widget);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_button_set_use_stock(button, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_button_set_use_underline(button, TRUE);
    gtk_button_set_label(button, GtkMnemonics(label).c_str());
}

// The text of the first label inside the widget: what the user reads on it.
GtkLabel* FirstLabel(GtkWidget* widget) {
    if (GTK_IS_LABEL(widget)) return GTK_LABEL(widget);
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    // The list is the caller's and is freed after the search; it holds only the public children.
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkLabel* found = nullptr;
    // Stops at the first label found, searching each child's subtree before the next child.
    for (GList* c = children; c && !found; c = c->next) found = FirstLabel(GTK_WIDGET(c->data));
    g_list_free(children);
    return found;
}

wxString ShownText(GtkWidget* widget) {
    GtkLabel* label = widget ? FirstLabel(widget) : nullptr;
    // A button with no label inside, such as one with only an icon, gives an empty text.
    return label ? wxString::FromUTF8(gtk_label_get_text(label)) : wxString();
}

GtkWidget* ResponseButton(wxDialog* dialog, NativeResponse response) {
    GtkWidget* widget = dialog ? static_cast<GtkWidget*>(dialog->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_DIALOG(widget)) return nullptr;
    GtkDialog* native = GTK_DIALOG(widget);
    // The other button may carry either response; ACCEPT is tried first, then OK, and null comes
    // back when neither exists.
    if (response == NativeResponse::Cancel) return gtk_dialog_get_widget_for_response(native, GTK_RESPONSE_CANCEL);
    GtkWidget* accept = gtk_dialog_get_widget_for_response(native, GTK_RESPONSE_ACCEPT);
    return accept ? accept : gtk_dialog_get_widget_for_response(native, GTK_RESPONSE_OK);
}

void CollectLabels(GtkWidget* widget, std::vector<wxString>* out) {
    // A hidden widget and everything below it are skipped, so only texts on screen are collected;
    // empty labels are left out too.
    if (!gtk_widget_get_visible(widget)) return;
    if (GTK_IS_LABEL(widget)) {
        const char* text = gtk_label_get_text(GTK_LABEL(widget));
        if (text && *text) out->push_back(wxString::FromUTF8(text));
        return;
    }
    if (!GTK_IS_CONTAINER(widget)) return;
    // Internal children too (a dialog's action area, a chooser's parts).
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) { CollectLabels(child, static_cast<std::vector<wxString>*>(data)); },
        out);
}

}  // namespace

std::vector<wxString> ShownLabels(wxWindow* window) {
    std::vector<wxString> labels;
    GtkWidget* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    if (widget) CollectLabels(widget, &labels);
    return labels;
}

void UseGreekToolkitTexts() {
    // glibc ignores LANGUAGE while the message category is plain "C"; its
    // built-in "C.UTF-8" needs no generated locale.
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    // The last argument overwrites any LANGUAGE already set, so gettext looks for Greek
    // translations first.
    setenv("LANGUAGE", "el", 1);
}

void LeaveOutEmojiChooser(wxTextCtrl* text) {
    GtkWidget* widget = text ? static_cast<GtkWidget*>(text->GetHandle()) : nullptr;
    // A multi-line wxTextCtrl is a scrolled window around the text view.
    if (widget && GTK_IS_SCROLLED_WINDOW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
    // A single-line control is not a text view and is left as it is.
    if (!widget || !GTK_IS_TEXT_VIEW(widget)) return;
    GtkTextView* view = GTK_TEXT_VIEW(widget);
    // The emoji hint is added to the hints already set, which stay.
    gtk_text_view_set_input_hints(
        view, static_cast<GtkInputHints>(gtk_text_view_get_input_hints(view) | GTK_INPUT_HINT_NO_EMOJI));
}

// dgettext returns the msgid itself when GTK's domain has no translation for it.
std::string ToolkitText(const char* msgid) { return dgettext(kGtkDomain, msgid); }

void ShowButtonLabel(wxButton* button, const wxString& label) {
    if (button) SetGtkButtonLabel(static_cast<GtkWidget*>(button->GetHandle()), label);
}

bool ShowsStockItem(wxButton* button) {
    GtkWidget* widget = button ? static_cast<GtkWidget*>(button->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_BUTTON(widget)) return false;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    return gtk_button_get_use_stock(GTK_BUTTON(widget));
    G_GNUC_END_IGNORE_DEPRECATIONS
}

wxString ShownButtonLabel(wxButton* button) {
    return button ? ShownText(static_cast<GtkWidget*>(button->GetHandle())) : wxString();
}

void SetNativeButtonLabel(wxDialog* dialog, NativeResponse response, const wxString& label) {
    SetGtkButtonLabel(ResponseButton(dialog, response), label);
}

std::vector<wxString> NativeButtonLabels(wxDialog* dialog) {
    std::vector<wxString> labels;
    GtkWidget* widget = dialog ? static_cast<GtkWidget*>(dialog->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_DIALOG(widget)) return labels;
    // Buttons are listed in this fixed order; a response the dialog has no button for adds
    // nothing, and a button with no label adds an empty text.
    for (int response : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_ACCEPT, GTK_RESPONSE_OK, GTK_RESPONSE_YES, GTK_RESPONSE_NO,
                         GTK_RESPONSE_APPLY, GTK_RESPONSE_CLOSE, GTK_RESPONSE_HELP}) {
        if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(widget), response))
            labels.push_back(ShownText(button));
    }
    return labels;
}

bool MappedOnScreen(wxWindow* window) {
    GtkWidget* widget = window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr;
    // Mapped means the widget is actually on screen, not merely marked visible.
    return widget && gtk_widget_get_mapped(widget);
}

void CancelNativeDialog(wxDialog* dialog) {
    GtkWidget* widget = dialog ? static_cast<GtkWidget*>(dialog->GetHandle()) : nullptr;
    // Emits the Cancel response as if the user had pressed Cancel.
    if (widget && GTK_IS_DIALOG(widget)) gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
}

wxString FontChooserFont(wxDialog* fontDialog) {
    GtkWidget* widget = fontDialog ? static_cast<GtkWidget*>(fontDialog->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_FONT_CHOOSER(widget)) return wxString();
    // The returned name is a new string, freed after it is copied; null gives an empty text.
    gchar* name = gtk_font_chooser_get_font(GTK_FONT_CHOOSER(widget));
    const wxString result = wxString::FromUTF8(name ? name : "");
    g_free(name);
    return result;
}

wxString FontChooserFace(wxDialog* fontDialog) {
    GtkWidget* widget = fontDialog ? static_cast<GtkWidget*>(fontDialog->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_FONT_CHOOSER(widget)) return wxString();
    PangoFontFamily* family = gtk_font_chooser_get_font_family(GTK_FONT_CHOOSER(widget));
    PangoFontFace* face = gtk_font_chooser_get_font_face(GTK_FONT_CHOOSER(widget));
    // Null when the chooser has no font selected; otherwise family "Sans" and face "Bold" give
    // "Sans Bold".
    if (!family || !face) return wxString();
    return wxString::FromUTF8(pango_font_family_get_name(family)) + " " +
           wxString::FromUTF8(pango_font_face_get_face_name(face));
}

void SetFontPreviewText(wxDialog* fontDialog, const wxString& text) {
    GtkWidget* widget = fontDialog ? static_cast<GtkWidget*>(fontDialog->GetHandle()) : nullptr;
    if (widget && GTK_IS_FONT_CHOOSER(widget))
        gtk_font_chooser_set_preview_text(GTK_FONT_CHOOSER(widget), text.utf8_str());
}

wxString FontPreviewText(wxDialog* fontDialog) {
    GtkWidget* widget = fontDialog ? static_cast<GtkWidget*>(fontDialog->GetHandle()) : nullptr;
    if (!widget || !GTK_IS_FONT_CHOOSER(widget)) return wxString();
    // A new string, freed after it is copied; null gives an empty text.
    gchar* text = gtk_font_chooser_get_preview_text(GTK_FONT_CHOOSER(widget));
    const wxString result = wxString::FromUTF8(text ? text : "");
    g_free(text);
    return result;
}

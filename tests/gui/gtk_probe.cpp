// What GTK shows, for the tests to check what the user sees: labels,
// buttons, the native dialogs' state, the font chooser's choice. The tests
// look into GTK themselves; the editor has no use for any of this.
#include "tests/gui/gtk_probe.h"

#include <cstring>
#include <libintl.h>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/window.h>

namespace {

// Every public probe goes through this: a null window gives a null widget, so each probe then
// returns an empty result or does nothing. Otherwise it is the wx window's native handle seen as a
// GtkWidget.
GtkWidget* Widget(const wxWindow* window) { return window ? static_cast<GtkWidget*>(window->GetHandle()) : nullptr; }

// The text of the first label inside the widget: what the user reads on it.
GtkLabel* FirstLabel(GtkWidget* widget) {
    // Depth-first search that stops at the first label found. For a button holding a box with an
    // image and a label, the box is searched and its label is returned.
    if (GTK_IS_LABEL(widget)) return GTK_LABEL(widget);
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    // This reaches only the public children; the list is freed below, but the widgets stay owned
    // by their container.
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkLabel* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = FirstLabel(GTK_WIDGET(c->data));
    g_list_free(children);
    return found;
}

// Gives an empty string when there is no widget or no label under it. gtk_label_get_text gives the
// text as displayed, without mnemonic underlines.
wxString ShownText(GtkWidget* widget) {
    GtkLabel* label = widget ? FirstLabel(widget) : nullptr;
    return label ? wxString::FromUTF8(gtk_label_get_text(label)) : wxString();
}

void CollectLabels(GtkWidget* widget, std::vector<wxString>* out) {
    // A hidden widget cuts off its whole subtree, so labels inside a hidden container are never
    // collected.
    if (!gtk_widget_get_visible(widget)) return;
    if (GTK_IS_LABEL(widget)) {
        const char* text = gtk_label_get_text(GTK_LABEL(widget));
        // Empty labels are skipped, so spacers add no empty entries.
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

// The labels come in depth-first order, as gtk_container_forall visits the children.
std::vector<wxString> ShownLabels(wxWindow* window) {
    std::vector<wxString> labels;
    GtkWidget* widget = Widget(window);
    if (widget) CollectLabels(widget, &labels);
    return labels;
}

// dgettext hands back msgid itself when GTK's catalogue has no translation for it.
std::string ToolkitText(const char* msgid) { return dgettext("gtk30", msgid); }

wxString ShownButtonLabel(wxButton* button) {
    return ShownText(Widget(button));
}

std::vector<wxString> NativeButtonLabels(wxDialog* dialog) {
    std::vector<wxString> labels;
    GtkWidget* widget = Widget(dialog);
    if (!widget || !GTK_IS_DIALOG(widget)) return labels;
    // The result follows this fixed response order, not the order on the screen; responses the
    // dialog has no button for add nothing.
    for (int response : {GTK_RESPONSE_CANCEL, GTK_RESPONSE_ACCEPT, GTK_RESPONSE_OK, GTK_RESPONSE_YES, GTK_RESPONSE_NO,
                         GTK_RESPONSE_APPLY, GTK_RESPONSE_CLOSE, GTK_RESPONSE_HELP}) {
        if (GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(widget), response))
            labels.push_back(ShownText(button));
    }
    return labels;
}

bool MappedOnScreen(wxWindow* window) {
    GtkWidget* widget = Widget(window);
    return widget && gtk_widget_get_mapped(widget);
}

// Emits the dialog's response signal with Cancel; a widget that is not a GtkDialog is left alone.
void CancelNativeDialog(wxDialog* dialog) {
    GtkWidget* widget = Widget(dialog);
    if (widget && GTK_IS_DIALOG(widget)) gtk_dialog_response(GTK_DIALOG(widget), GTK_RESPONSE_CANCEL);
}

wxString FontChooserFont(wxDialog* fontDialog) {
    GtkWidget* widget = Widget(fontDialog);
    if (!widget || !GTK_IS_FONT_CHOOSER(widget)) return wxString();
    // GTK returns a newly allocated string or null; it is copied into the result before g_free.
    gchar* name = gtk_font_chooser_get_font(GTK_FONT_CHOOSER(widget));
    const wxString result = wxString::FromUTF8(name ? name : "");
    g_free(name);
    return result;
}

wxString FontPreviewText(wxDialog* fontDialog) {
    GtkWidget* widget = Widget(fontDialog);
    if (!widget || !GTK_IS_FONT_CHOOSER(widget)) return wxString();
    gchar* text = gtk_font_chooser_get_preview_text(GTK_FONT_CHOOSER(widget));
    const wxString result = wxString::FromUTF8(text ? text : "");
    g_free(text);
    return result;
}

void ChooseFileBytes(wxFileDialog& dialog, const std::string& path) {
    GtkWidget* widget = Widget(&dialog);
    if (!widget || !GTK_IS_FILE_CHOOSER(widget)) return;
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(widget);
    gchar* folder = g_path_get_dirname(path.c_str());
    gchar* current = gtk_file_chooser_get_current_folder(chooser);
    // The folder is set only when it differs from the current one, so a repeated call does not set
    // the folder again while it is already shown.
    if (!current || std::strcmp(current, folder) != 0) gtk_file_chooser_set_current_folder(chooser, folder);
    g_free(current);
    g_free(folder);
    // The path's raw bytes go to GTK unchanged, with no UTF-8 conversion on the way.
    gtk_file_chooser_select_filename(chooser, path.c_str());
}

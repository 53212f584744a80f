/*
 * Finds the GTK text buffer behind a wxTextCtrl and reads or replaces its whole UTF-8 text
 * directly through GTK. BufferOf resolves the widget and Fetch copies the buffer's full range,
 * including hidden characters. Each public function returns empty or zero, or changes nothing,
 * when no text view is found, and frees the fetched copy with g_free.
 */
#include "bench/gtk_text_reference.h"

#include <gtk/gtk.h>

#include <wx/textctrl.h>

namespace {

GtkTextBuffer* BufferOf(wxTextCtrl* control) {
    GtkWidget* widget = static_cast<GtkWidget*>(control->GetHandle());
    // When the handle is a GtkBin wrapping the view rather than the view itself, its single child
    // is tried instead.
    if (widget && GTK_IS_BIN(widget) && !GTK_IS_TEXT_VIEW(widget)) widget = gtk_bin_get_child(GTK_BIN(widget));
    return widget && GTK_IS_TEXT_VIEW(widget) ? gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget)) : nullptr;
}

gchar* Fetch(GtkTextBuffer* buffer) {
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    return gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
}

}  // namespace

std::size_t GtkFetchWholeText(wxTextCtrl* control) {
    GtkTextBuffer* buffer = BufferOf(control);
    if (!buffer) return 0;
    gchar* text = Fetch(buffer);
    // strlen counts UTF-8 bytes, not characters.
    const std::size_t size = strlen(text);
    g_free(text);
    return size;
}

std::string GtkWholeText(wxTextCtrl* control) {
    GtkTextBuffer* buffer = BufferOf(control);
    if (!buffer) return std::string();
    gchar* text = Fetch(buffer);
    std::string copy(text);
    g_free(text);
    return copy;
}

void GtkSetWholeText(wxTextCtrl* control, const std::string& utf8) {
    if (GtkTextBuffer* buffer = BufferOf(control))
        gtk_text_buffer_set_text(buffer, utf8.data(), static_cast<gint>(utf8.size()));
}

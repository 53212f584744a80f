/*
 * Reaches past wx to the GtkFileChooser behind a wxFileDialog, so that the chosen path goes in and
 * out as the file system's raw bytes.
 */
#include "text/file_chooser.h"

#include <gtk/gtk.h>
#include <cstring>
#include <wx/filedlg.h>

std::string ChosenFileBytes(const wxFileDialog& dialog) {
    GtkWidget* widget = static_cast<GtkWidget*>(dialog.GetHandle());
    // A dialog without a GTK file chooser behind it gives an empty path, as does a dialog with
    // nothing chosen.
    if (!widget || !GTK_IS_FILE_CHOOSER(widget)) return std::string();
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(widget));
    if (!name) return std::string();
    std::string bytes(name);
    // The name GTK returns is newly allocated and freed with g_free, so it is copied first.
    g_free(name);
    return bytes;
}

void ChooseFileBytes(wxFileDialog& dialog, const std::string& path) {
    GtkWidget* widget = static_cast<GtkWidget*>(dialog.GetHandle());
    if (!widget || !GTK_IS_FILE_CHOOSER(widget)) return;
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(widget);
    gchar* folder = g_path_get_dirname(path.c_str());
    gchar* current = gtk_file_chooser_get_current_folder(chooser);
    // The folder is set only when it differs, so repeated calls leave an already shown folder
    // alone.
    if (!current || std::strcmp(current, folder) != 0) gtk_file_chooser_set_current_folder(chooser, folder);
    g_free(current);
    g_free(folder);
    gtk_file_chooser_select_filename(chooser, path.c_str());
}

// Every message of the program goes through here: a wxMessageDialog with
// Greek button labels (GTK's stock buttons would stay English).
#pragma once

#include <wx/string.h>

class wxWindow;

// Returns wxYES, wxNO, wxCANCEL or wxOK, as wxMessageBox does.
int ShowMessage(const wxString& text, const wxString& caption, long style, wxWindow* parent = nullptr);

// A Greek literal of the sources (UTF-8) as a wxString.
inline wxString Utf8(const char* text) { return wxString::FromUTF8(text); }

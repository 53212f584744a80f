// The reference for the editor's whole-text exchange: what GTK's own text
// buffer takes to hand out and to take in the whole text as UTF-8, with no
// conversion on either side. Benchmarks only.
#pragma once

#include <cstddef>
#include <string>

class wxTextCtrl;

// Fetches the whole text of a multi-line control and frees it; its size.
std::size_t GtkFetchWholeText(wxTextCtrl* control);
// The whole text as UTF-8, for the benchmarks to convert themselves.
std::string GtkWholeText(wxTextCtrl* control);
// Replaces the whole text with this UTF-8.
void GtkSetWholeText(wxTextCtrl* control, const std::string& utf8);

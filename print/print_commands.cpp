// The print command and the print option commands.
#include "app/editor_frame.h"

// Placeholders until printing lands.
void EditorFrame::OnPrint(wxCommandEvent&) {}
void EditorFrame::OnPageLines(wxCommandEvent&) {}
void EditorFrame::OnPrintCommand(wxCommandEvent&) {}
void EditorFrame::OnPrintOption(wxCommandEvent&) {}

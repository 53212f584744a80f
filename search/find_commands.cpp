// The find and replace commands.
#include "app/editor_frame.h"

// Placeholders until find and replace land.
void EditorFrame::OnFind(wxCommandEvent&) {}
void EditorFrame::OnFindNext(wxCommandEvent&) {}
void EditorFrame::OnReplace(wxCommandEvent&) {}
void EditorFrame::OnReplaceNext(wxCommandEvent&) {}
void EditorFrame::OnReplaceAll(wxCommandEvent&) {}

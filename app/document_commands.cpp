// The document commands of the File menu and the close request.
#include <wx/event.h>

#include "app/editor_frame.h"

// Placeholders until the document commands land.
void EditorFrame::OnNew(wxCommandEvent&) {}
void EditorFrame::OnOpen(wxCommandEvent&) {}
void EditorFrame::OnInsertFile(wxCommandEvent&) {}
void EditorFrame::OnOpenIso(wxCommandEvent&) {}
void EditorFrame::OnSaveIso(wxCommandEvent&) {}
void EditorFrame::OnSave(wxCommandEvent&) {}
void EditorFrame::OnSaveAs(wxCommandEvent&) {}
void EditorFrame::OnSaveIsoAs(wxCommandEvent&) {}
void EditorFrame::OnQuit(wxCommandEvent&) { Close(true); }
void EditorFrame::OnCloseWindow(wxCloseEvent& event) { event.Skip(); }
bool EditorFrame::SaveWithDialog(const wxString&, bool) { return true; }

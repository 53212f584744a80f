// Font, language switch, manual and About.
#include "app/editor_frame.h"

// Placeholders until the preferences and help land.
void EditorFrame::OnChooseFont(wxCommandEvent&) {}
void EditorFrame::OnLanguageSwitch(wxCommandEvent&) {}
void EditorFrame::OnManual(wxCommandEvent&) {}
void EditorFrame::OnAbout(wxCommandEvent&) {}

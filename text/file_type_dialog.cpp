// The file type dialog and its command.
#include "app/editor_frame.h"

// Placeholder until the file type dialog lands.
void EditorFrame::OnFileType(wxCommandEvent&) {}

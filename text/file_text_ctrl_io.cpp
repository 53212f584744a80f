// LoadFromFile, InsertFromFile and SaveToFile of FileTextCtrl.
#include "text/file_text_ctrl.h"

// Placeholders until the file operations land.
int FileTextCtrl::LoadFromFile(const wxString& name, bool) { return name.empty() ? 0 : -1; }
int FileTextCtrl::InsertFromFile(const wxString& name, bool) { return name.empty() ? 0 : -1; }
int FileTextCtrl::SaveToFile(const wxString& name, bool) { return name.empty() ? 0 : -1; }

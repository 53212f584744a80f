// What the file dialogs need from the toolkit underneath: the chosen
// file's name as the file system's bytes. wx's GetPath turns GTK's
// name into text as UTF-8 and gives an empty text for a name that is not
// UTF-8.
#pragma once

#include <string>

class wxFileDialog;

// The path chosen in the dialog, byte for byte; empty when there is none.
std::string ChosenFileBytes(const wxFileDialog& dialog);

// Chooses the existing file with this path in the dialog's list, as a
// click on its row does (wx's SetPath passes the name as UTF-8, which
// misses a name that is not). Its folder is shown first; the row is
// chosen once the folder has been listed, so a caller may need to repeat
// the call while the folder loads.
void ChooseFileBytes(wxFileDialog& dialog, const std::string& path);

// File names are the bytes the system gives, whatever the locale: UTF-8
// names (Greek ones too) and names that are not UTF-8 alike. In a wxString
// a name is held as UTF-8, with every byte that is not part of valid UTF-8
// kept as a private character of its own, so that the name turns back into
// exactly its bytes. wx's own file-name conversion (wxConvFileName: file
// dialogs, wxFileExists, fn_str) is set to the same rule.
#pragma once

#include <string>

#include <wx/string.h>

// Sets wx's file-name conversion to the rule above (start-up, first step).
void UseByteFileNames();

// A name's bytes as a wxString, and back.
wxString FileNameFromBytes(const std::string& bytes);
std::string FileNameBytes(const wxString& name);

// The name for showing (window title): bytes that are not UTF-8 appear as
// the replacement character.
wxString DisplayFileName(const wxString& name);

// The print job: sends the document, or its selection, to a printer port or
// through the user's print command.
#pragma once

#include <string>

#include <wx/string.h>

// Prints the text of the main window's editor control (its selection when
// there is one). target is a port number, empty for defaultPort, or a print
// command with "%s" for the temporary file's path. Reports its own failures.
void PrintText(bool toDosGreek, bool feedLastPage, bool asynchronous, const wxString& target, int defaultPort);

// The folder that holds the printer port devices lp0, lp1, ... ("/dev").
void SetPrintDeviceFolder(const std::string& folder);
const std::string& PrintDeviceFolder();

// The print job: sends the document, or its selection, to a printer port or
// through the user's print command.
#pragma once

#include <string>

#include <wx/string.h>

// Prints the text of the main window's editor control (its selection when
// there is one). target is a port number, empty for defaultPort, or a print
// command with "%s" for the temporary file's path; a port is the device
// lpN in the frame's m_printDeviceFolder. Reports its own failures.
void PrintText(bool toDosGreek, bool feedLastPage, bool asynchronous, const wxString& target, int defaultPort);

// Opening the file named on the editor's command line (start-up, last step).
#pragma once

#include <string>
#include <vector>

#include <wx/cmdargs.h>

// The arguments after the program name as the system gave them, before the
// framework converts them (it drops one it cannot convert in the locale's
// encoding). main keeps them here before the framework starts.
void KeepCommandLineArguments(std::vector<std::string> args);

// Opens the chosen file of the kept arguments; without kept ones, of the
// framework's argc and argv.
void OpenCommandLineFile(int argc, const wxCmdLineArgsArray& argv);

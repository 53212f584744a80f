// Opening the file named on the editor's command line (start-up, last step).
#pragma once

#include <string>
#include <vector>

// The arguments after the program name as the system gave them, before the
// framework converts them (it drops one it cannot convert in the locale's
// encoding). main keeps them here before the framework starts.
void KeepCommandLineArguments(std::vector<std::string> args);

// Opens the chosen file of the kept arguments.
void OpenCommandLineFile();

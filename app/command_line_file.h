// Opening the file named on the editor's command line (start-up, last step).
#pragma once

#include <wx/cmdargs.h>

void OpenCommandLineFile(int argc, const wxCmdLineArgsArray& argv);

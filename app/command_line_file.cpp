#include "app/command_line_file.h"

// Placeholder until the command-line file lands.
void OpenCommandLineFile(int, const wxCmdLineArgsArray&) {}

#include <wx/init.h>

#include <string>
#include <vector>

#include "app/gui/command_line_file.h"
#include "app/gui/editor_app.h"

wxIMPLEMENT_APP_NO_MAIN(EditorApp);

// The file names of the command line are taken as bytes here, before the
// framework converts (and may drop) them.
int main(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    KeepCommandLineArguments(std::move(args));
    return wxEntry(argc, argv);
}

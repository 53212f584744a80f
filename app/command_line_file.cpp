/*
 * Loads the file that ChooseCommandLineFile picks from the process arguments into the main frame's
 * text control, and shows a message box when the load returns less than 1.
 */
#include "app/command_line_file.h"

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/editor_frame.h"
#include "app/globals.h"
#include "app/messages.h"
#include "platform/message_box.h"
#include "text/file_text_ctrl.h"

void OpenCommandLineFile(int argc, const wxCmdLineArgsArray& argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(argv[i].utf8_string());
    const CommandLineChoice choice = ChooseCommandLineFile(args);
    if (choice.index < 0 || !g_mainFrame) return;
    // The chosen index skips the program name, so one is added to index argv.
    const wxString file = argv[choice.index + 1];
    if (g_mainFrame->m_textCtrl->LoadFromFile(file, choice.toWindows) < 1)
        ShowMessage(Utf8("Πρόβλημα στην ανάγνωση του αρχείου"), Utf8(kCaptionWarning), wxOK | wxCENTRE);
}

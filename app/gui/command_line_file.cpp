/*
 * Holds the raw arguments handed over before wx starts, then loads the file they name into the
 * main frame's text control, warning when the load returns below 1.
 */
#include "app/gui/command_line_file.h"

#include <utility>

#include "app/command_line.h"
#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/messages.h"
#include "platform/gui/file_name.h"
#include "platform/gui/message_box.h"
#include "text/gui/file_text_ctrl.h"

namespace {

std::vector<std::string> g_arguments;

}  // namespace

void KeepCommandLineArguments(std::vector<std::string> args) {
    g_arguments = std::move(args);
}

void OpenCommandLineFile() {
    const std::vector<std::string>& args = g_arguments;
    const CommandLineChoice choice = ChooseCommandLineFile(args);
    if (choice.index < 0 || !g_mainFrame) return;
    // Indexes the kept list directly, because that list already lacks the program name; the name
    // is built from those bytes, not from wx's converted argv.
    const wxString file = FileNameFromBytes(args[choice.index]);
    if (g_mainFrame->m_textCtrl->LoadFromFile(file, choice.toWindows) < 1)
        ShowMessage(Utf8("Πρόβλημα στην ανάγνωση του αρχείου"), Utf8(kCaptionWarning), wxOK | wxCENTRE);
}

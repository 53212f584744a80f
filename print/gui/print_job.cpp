#include "print/gui/print_job.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "platform/write_all.h"
#include "app/messages.h"
#include "platform/gui/message_box.h"
#include "print/print_command_line.h"
#include "print/print_stream.h"
#include "text/gui/file_text_ctrl.h"

namespace {

constexpr const char* kCannotStart = "Δεν είναι δυνατό να ξεκινήσει η εκτύπωση";
constexpr const char* kCannotSend = "Δεν είναι δυνατό να σταλούν δεδομένα στον εκτυπωτή";

void ReportProblem(const char* text) { ShowMessage(Utf8(text), Utf8(kCaptionProblem), wxOK | wxCENTRE); }

// A port device is opened for writing only when it exists: a missing port
// must not turn into a new regular file (in /dev, for root).
int OpenPort(const std::string& deviceFolder, int port) {
    const std::string device = PortDevicePath(deviceFolder, port);
    if (device.empty()) return -1;
    return ::open(device.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
}

// A new, empty "tmp..." file (mode 0600) in the system's temporary folder,
// open for writing; the path is returned through *path.
int CreatePrintFile(std::string* path) {
    wxFile file;
    const wxString name = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/tmp", &file);
    if (name.empty() || !file.IsOpened()) return -1;
    *path = name.utf8_string();
    return file.Detach();
}

}  // namespace

void PrintText(bool toDosGreek, bool feedLastPage, bool asynchronous, const wxString& target, int defaultPort) {
    EditorFrame* frame = g_mainFrame;
    if (!frame || !frame->m_textCtrl) return;
    FileTextCtrl* control = frame->m_textCtrl;

    // When the control cannot give its text it has said so already; printing
    // the empty text instead would be a wrong page, so nothing is printed.
    const std::string* whole = control->DocumentText();
    if (!whole) return;
    long from = 0, to = 0;
    control->GetSelection(&from, &to);
    const std::string stream = PrintStream(PrintedText(*whole, from, to), toDosGreek, feedLastPage);

    frame->SetStatusText(Utf8(kPleaseWait), 0);

    const std::string targetText = target.utf8_string();
    const PrintTarget resolved = ResolvePrintTarget(targetText, defaultPort);

    // In command mode the command is checked before anything is written: a
    // command that cannot be split or whose program does not exist is
    // reported here, where the user sees that nothing was printed.
    std::vector<std::string> arguments;
    std::string printFile;
    int fd = -1;
    if (resolved.isCommand) {
        const auto words = PrintCommandArguments(targetText, std::string());
        const char* searchPath = std::getenv("PATH");
        // A program the system cannot start (no execute permission, a
        // script whose interpreter is missing) is reported here as well.
        const std::string program =
            words ? FindProgram((*words)[0], searchPath ? searchPath : "/bin:/usr/bin") : std::string();
        if (program.empty() || !CanStartProgram(program)) {
            ReportProblem(kCannotStart);
            return;
        }
        fd = CreatePrintFile(&printFile);
        if (fd >= 0) arguments = *PrintCommandArguments(targetText, printFile);
    } else {
        fd = OpenPort(frame->m_printDeviceFolder, resolved.port);
    }
    if (fd < 0) {
        ReportProblem(kCannotStart);
        return;
    }

    // Every byte is checked, the form feed and the close included: a printer
    // that took only part of the text is reported, never taken for done.
    bool written = WriteAll(fd, stream.data(), stream.size());
    if (::close(fd) != 0) written = false;
    if (!written) {
        ReportProblem(kCannotSend);
        return;
    }

    if (resolved.isCommand) {
        std::vector<const char*> argv;
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        const long result = wxExecute(argv.data(), asynchronous ? wxEXEC_ASYNC : wxEXEC_SYNC);
        // Not started: -1 when waiting, 0 (no process) when not. A command
        // waited for that ends with any other status than 0 did not print
        // (the status of a start that failed after the fork included).
        if (asynchronous ? result == 0 : result == -1) {
            ReportProblem(kCannotStart);
            return;
        }
        if (!asynchronous && result != 0) {
            ReportProblem(kCannotSend);
            return;
        }
    }

    frame->SetStatusText(wxString(), 0);
}

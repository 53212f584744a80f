#include "app/gui/recovery_keeper.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/utils.h>

#include "app/gui/display_loss.h"
#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "platform/gui/file_name.h"
#include "platform/gui/message_box.h"
#include "text/gui/file_text_ctrl.h"

namespace {

constexpr const char* kCaption = "ΑΝΑΚΤΗΣΗ ΚΕΙΜΕΝΟΥ";
constexpr const char* kQuestion =
    "Βρέθηκε κείμενο που δεν είχε σωθεί:\n%s\n(τελευταία αλλαγή %s)\nΝα ανακτηθεί;";
constexpr const char* kNoName = "χωρίς όνομα";
constexpr const char* kCannotWrite = "Δεν μπορεί να γραφτεί το αντίγραφο ανάκτησης του κειμένου";

RecoveryKeeper* g_keeper = nullptr;

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

RecoveryKeeper::RecoveryKeeper(FileTextCtrl* text, const std::string& folderPath)
    : m_text(text), m_copy(folderPath), m_timer(this) {
    // An empty control needs no fetch: the mirror starts current.
    m_mirrorCurrent = m_text->GetLastPosition() == 0;
    m_lastChange = Now();
    Bind(wxEVT_TIMER, &RecoveryKeeper::OnTimer, this);
    m_text->Buffer().AddListener(this);
    m_text->SetSavedCallback([this] { OnDocumentSaved(); });
    g_keeper = this;
}

RecoveryKeeper::~RecoveryKeeper() {
    if (g_keeper == this) g_keeper = nullptr;
    m_timer.Stop();
    m_text->SetSavedCallback(nullptr);
    m_text->Buffer().RemoveListener(this);
    m_copy.Close();
}

RecoveryKeeper* RecoveryKeeper::Current() { return g_keeper; }

void RecoveryKeeper::OnTextEdit(const TextEdit& edit) {
    const std::size_t position = static_cast<std::size_t>(edit.position);
    const std::size_t length = static_cast<std::size_t>(edit.length);
    if (m_mirrorCurrent) {
        bool applied;
        if (edit.kind == TextEdit::Kind::Delete)
            applied = m_mirror.Erase(position, length);
        else if (edit.origin == EditOrigin::Load)
            applied = length == 0;  // a load brings no text along: fetched when due
        else
            applied = edit.text.size() == length && m_mirror.Insert(position, edit.text);
        if (!applied) {
            m_mirrorCurrent = false;
            m_mirror.Assign(std::string());
        }
    }
    if (edit.origin == EditOrigin::Load) {
        // Start-up, New, Open: the document is saved again.
        if (m_text->m_saved) OnDocumentSaved();
        return;
    }
    m_caret = edit.kind == TextEdit::Kind::Insert ? position + length : position;
    m_lastChange = Now();
    m_lastEdit = std::chrono::steady_clock::now();
    if (!m_pending) {
        m_pending = true;
        m_firstPending = m_lastEdit;
    }
    // Not restarted on every key: when it fires it looks at the last change.
    if (!m_timer.IsRunning()) m_timer.StartOnce(kQuietMs);
}

void RecoveryKeeper::OnTimer(wxTimerEvent&) {
    if (m_pending) {
        const auto now = std::chrono::steady_clock::now();
        const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastEdit).count();
        const auto waiting = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_firstPending).count();
        if (quiet < kQuietMs && waiting < kLongestMs) {
            const long left = static_cast<long>(kQuietMs - quiet);
            m_timer.StartOnce(static_cast<int>(std::min<long>(left, kLongestMs - waiting)));
            return;
        }
    }
    Update(false);
}

void RecoveryKeeper::OnDocumentSaved() {
    m_timer.Stop();
    m_pending = false;
    m_copy.Remove();
    ReportFailure(false);
}

bool RecoveryKeeper::Update(bool flushToDisk) {
    if (m_text->m_saved) {
        OnDocumentSaved();
        return true;
    }
    // Fetched once after a load, and whenever the mirror has lost step.
    const long last = m_text->GetLastPosition();
    if (!m_mirrorCurrent || m_mirror.size() != static_cast<std::size_t>(last)) {
        m_mirror.Assign(m_text->Buffer().GetRange(0, last));
        m_mirrorCurrent = true;
    }
    return WriteCopy(static_cast<std::uint64_t>(m_text->GetInsertionPoint()), flushToDisk);
}

bool RecoveryKeeper::WriteCopy(std::uint64_t caret, bool flushToDisk) {
    RecoveryInfo info;
    info.name = FileNameBytes(m_text->m_fileName);
    info.fileType = m_text->m_fileType;
    info.codePage = m_text->m_codePage == 928 ? kCodePageIso8859_7 : kCodePageDosGreek;
    info.caret = caret;
    info.lastChange = m_lastChange;
    const bool written = m_copy.Write(info, m_mirror.Pieces(), flushToDisk);
    if (written) {
        m_pending = false;
    } else if (!m_timer.IsRunning()) {
        m_timer.StartOnce(kRetryMs);  // a full disk or a missing folder may come right
    }
    ReportFailure(!written);
    return written;
}

// Once per run of failures, in the message field; no box.
void RecoveryKeeper::ReportFailure(bool failed) {
    if (failed && !m_failureShown && g_mainFrame) g_mainFrame->SetStatusText(Utf8(kCannotWrite), 0);
    m_failureShown = failed;
}

bool RecoveryKeeper::Restore(const RecoveryInfo& info, std::string text) {
    FileTextCtrl* control = m_text;
    {
        TextBuffer::OriginScope load(control->Buffer(), EditOrigin::Load);
        control->SetCp1253Value(text);
    }
    m_mirror.Assign(std::move(text));
    m_mirrorCurrent = true;
    control->m_fileName = FileNameFromBytes(info.name);
    control->ForgetFileStamp();  // what the file was when it was read is not known here
    control->m_fileType = info.fileType;
    control->m_codePage = info.codePage;
    if (g_mainFrame)
        g_mainFrame->SetTitle(control->m_fileName.empty() ? wxString("Orvik")
                                                          : "Orvik - " + DisplayFileName(control->m_fileName));
    const long caret = static_cast<long>(std::min<std::uint64_t>(info.caret, m_mirror.size()));
    control->SetInsertionPoint(caret);
    control->ShowPosition(caret);
    control->m_saved = false;
    m_lastChange = info.lastChange;
    m_caret = static_cast<std::uint64_t>(caret);
    return WriteCopy(m_caret, true);
}

void RecoveryKeeper::EndBySignal() {
    m_timer.Stop();
    if (m_text->m_saved) {
        m_copy.Close();
        return;
    }
    Update(true);
}

void RecoveryKeeper::WriteFromMemory() {
    if (m_text->m_saved || !m_mirrorCurrent) return;
    if (!m_pending && m_copy.HasCopy()) return;  // the copy is current
    WriteCopy(m_caret, true);
}

// ---------------------------------------------------------------------------
// Ending by signal: the handler only writes the signal's number into a pipe;
// the main loop reads it, writes the copy and ends the program by the same
// signal, as it would have ended without a handler.

namespace {

int g_signalPipe[2] = {-1, -1};

extern "C" void OnEndSignal(int signal) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    if (::write(g_signalPipe[1], &byte, 1) < 0) {
        // A full pipe already holds a signal to handle.
    }
    errno = saved;
}

class EndSignalReader : public wxEventLoopSourceHandler {
public:
    void OnReadWaiting() override {
        unsigned char byte = 0;
        if (::read(g_signalPipe[0], &byte, 1) != 1) return;
        const int signal = byte;
        if (RecoveryKeeper* keeper = RecoveryKeeper::Current()) keeper->EndBySignal();
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        ::_exit(128 + signal);
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}
};

void WriteOnDisplayLoss() {
    if (RecoveryKeeper* keeper = RecoveryKeeper::Current()) keeper->WriteFromMemory();
}

void InstallEndHandlers() {
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        static EndSignalReader reader;
        // The source watches the pipe for the life of the process; kept
        // here so that it stays owned rather than dropped.
        static wxEventLoopSource* source =
            wxEventLoopBase::AddSourceForFD(g_signalPipe[0], &reader, wxEVENT_SOURCE_INPUT);
        (void)source;
        struct sigaction action {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : {SIGHUP, SIGTERM, SIGINT}) ::sigaction(signal, &action, nullptr);
    }
    const wxDisplayInfo display = wxGetDisplayInfo();
    if (display.type == wxDisplayX11) CallOnDisplayLoss(WriteOnDisplayLoss);
}

}  // namespace

// ---------------------------------------------------------------------------
// The offer at start-up.

namespace {

bool OfferCopies(RecoveryKeeper* keeper, const std::string& folderPath) {
    UniqueFd folder(OpenRecoveryFolder(folderPath));
    if (folder.Get() < 0) return false;
    std::vector<FoundCopy> copies = FindDeadCopies(folder.Get());
    for (FoundCopy& copy : copies) {
        const wxString name =
            copy.info.name.empty() ? Utf8(kNoName) : DisplayFileName(FileNameFromBytes(copy.info.name));
        const wxString question = wxString::Format(Utf8(kQuestion), name,
                                                   wxString::FromUTF8(FormatLastChange(copy.info.lastChange)));
        const int answer =
            ShowMessage(question, Utf8(kCaption), wxYES_NO | wxCANCEL | wxYES_DEFAULT | wxICON_QUESTION);
        if (answer == wxNO) {
            DeleteFoundCopy(folder.Get(), copy);
            continue;
        }
        if (answer != wxYES) continue;  // Cancel: kept for the next start
        RecoveryInfo info;
        std::string text;
        if (ReadFoundCopy(folder.Get(), copy, &info, &text) != RecoveryReadStatus::Ok) continue;
        // The old copy goes once this editor's own copy holds the text.
        if (keeper->Restore(info, std::move(text))) DeleteFoundCopy(folder.Get(), copy);
        return true;
    }
    return false;
}

}  // namespace

bool StartRecovery(EditorFrame* frame) {
    InstallEndHandlers();
    const std::string folder = RecoveryFolderPath();
    frame->m_recovery.reset(new RecoveryKeeper(frame->m_textCtrl, folder));
    return OfferCopies(frame->m_recovery.get(), folder);
}

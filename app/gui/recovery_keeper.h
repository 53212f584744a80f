// The recovery copy of the open document: kept while the document holds
// unsaved changes, so that its text outlives a crash, a kill, the end of
// the session or a lost display; offered back at the next start.
//
// The copy is written 5 seconds after the last change (and at least once a
// minute while changes keep coming), never on a key; from a copy of the
// text that follows the control edit by edit, so a write does not fetch the
// whole text from the control. Only the first write after a file has been
// loaded fetches it once. A saved document, New, Open and a normal end
// remove the copy. SIGHUP, SIGTERM and SIGINT write it at once and end the
// program; a lost display writes it from memory.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <wx/event.h>
#include <wx/timer.h>

#include "app/recovery_folder.h"
#include "app/text_mirror.h"
#include "text/text_buffer.h"

class EditorFrame;
class FileTextCtrl;

class RecoveryKeeper : public wxEvtHandler, public TextEditListener {
public:
    // The copy goes to this folder (created when the first copy is due).
    RecoveryKeeper(FileTextCtrl* text, const std::string& folderPath);
    // The normal end: the copy and the lock file are removed.
    ~RecoveryKeeper() override;

    // Writes the copy now when the document holds unsaved changes, else
    // removes it. False when a copy was due and could not be written.
    bool Update(bool flushToDisk);
    // Puts a document back from a copy: text, name, title, line-end type,
    // code page and caret, unsaved; then writes this editor's own copy of it.
    // False when that copy could not be written.
    bool Restore(const RecoveryInfo& info, std::string text);

    // The end asked for by a signal: the copy is brought up to date (and
    // stays), or removed when there is nothing unsaved.
    void EndBySignal();
    // The display is gone: writes the copy from memory only, without asking
    // the control anything. Nothing new is written when the copy of the
    // text is not current (right after a load, before the first write).
    void WriteFromMemory();

    const OwnRecoveryCopy& Copy() const { return m_copy; }
    // The keeper of the running editor, if any.
    static RecoveryKeeper* Current();

    static constexpr int kQuietMs = 5000;     // after the last change
    static constexpr int kLongestMs = 60000;  // while changes keep coming
    static constexpr int kRetryMs = 30000;    // after a copy could not be written

    // Every edit of the control, as the buffer reports it (the per-key work).
    void OnTextEdit(const TextEdit& edit) override;

private:
    void OnTimer(wxTimerEvent& event);
    void OnDocumentSaved();
    bool WriteCopy(std::uint64_t caret, bool flushToDisk);
    void ReportFailure(bool failed);

    FileTextCtrl* m_text;
    OwnRecoveryCopy m_copy;
    TextMirror m_mirror;
    bool m_mirrorCurrent = false;  // the mirror holds the control's text
    wxTimer m_timer;
    bool m_pending = false;  // changes not in the copy yet
    std::chrono::steady_clock::time_point m_firstPending, m_lastEdit;
    std::int64_t m_lastChange = 0;  // wall clock, seconds
    std::uint64_t m_caret = 0;      // after the last edit (for the lost display)
    bool m_failureShown = false;
};

// Start-up, after the help book: sets up the end by signals and by a lost
// display, offers the copies that editors no longer running have left
// (newest first; one can be taken back), and starts keeping this editor's
// own copy. True when a copy was taken back: the command-line file is then
// not opened.
bool StartRecovery(EditorFrame* frame);

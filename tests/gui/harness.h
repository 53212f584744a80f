// The GUI test harness: the real editor started in-process, dialogs
// answered through wx's modal-dialog hooks, failures reported to GoogleTest.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/mousestate.h>
#include <wx/fontdlg.h>
#include <wx/textdlg.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/dialog.h>
#include <wx/weakref.h>

#include "print/gui/page_length_dialog.h"
#include "platform/gui/file_name.h"

// Our hook for wxTEST_DIALOG: a failure is a GoogleTest failure, and an
// unexpected dialog is answered with Cancel instead of being shown (and
// hanging the test).
class GTestModalHook : public wxTestingModalHook {
public:
    GTestModalHook(const char* file, int line, const char* func) : wxTestingModalHook(file, line, func) {}

protected:
    int Enter(wxDialog* dialog) override;
    void ReportFailure(const wxString& message) override;
};
#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS GTestModalHook

// Installs the assert handler, the stderr log and the catch-all dialog hook.
void InstallTestHooks();

// While one of these lives, the modal dialogs appear for real, through the
// program's own hooks (GTK draws them as the user sees them): each is handed
// to inspect once it is on the screen, then closed as its Cancel would.
class RealDialogs : public wxModalDialogHook {
public:
    explicit RealDialogs(std::function<void(wxDialog*)> inspect);
    ~RealDialogs() override;
    int shown = 0;  // dialogs inspected

protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override;

private:
    void OnTimer(wxTimerEvent& event);
    std::function<void(wxDialog*)> m_inspect;
    wxTimer m_timer;
    wxWeakRef<wxDialog> m_current;
    std::chrono::steady_clock::time_point m_started;
};

class EditorFrame;
class FileTextCtrl;

// A test that starts the real editor: a private HOME, XDG_CONFIG_HOME and
// ORVIK_HOME (holding a copy of the shipped data folder) in a temporary folder.
class EditorTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs EditorApp::OnInit with these command-line arguments (after the
    // program name). Environment changes go before this call. Once per
    // test: the program starts once per process, and so does each test.
    EditorFrame* StartEditor(const std::vector<std::string>& args = {});
    // Destroys the main window (without questions) and flushes the settings
    // store, as the end of the program would.
    void CloseEditor();

    // Sends a menu command as choosing the menu item would: a check item
    // flips its mark first, and the event carries the new state.
    void Command(int id);
    // Lets pending events and idle handlers run.
    static void Yield();
    // Yields until done() holds or the time is up; returns done().
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);
    // Real key presses through wxUIActionSimulator, with the control focused.
    // Each returns once the key releases have reached the control (a
    // failure is reported when they never do while the window is open).
    // Letters are given as 'A'..'Z' with the modifiers they need.
    void PressKey(int keycode, int modifiers = 0);
    void TypeText(const char* asciiText);
    // Gives the editor control the keyboard focus, X focus included.
    void FocusEditor();
    // A real mouse click (press and release) on the character at this
    // position of the control; waits until the release has reached it.
    void ClickAt(long position, int button = wxMOUSE_BTN_LEFT);

    // A file in the test's temporary folder.
    std::string TempPath(const std::string& name) const;
    static void WriteBytes(const std::string& path, const std::string& bytes);
    static std::string ReadBytes(const std::string& path);

    wxString StatusText(int field) const;
    FileTextCtrl* Text() const;

    std::string m_tempDir;
    EditorFrame* m_frame = nullptr;

private:
    bool WaitForKeyReleases(int count);
    int m_keyReleases = 0;    // non-modifier key releases seen by the control
    int m_mouseReleases = 0;  // mouse button releases seen by the control
    wxWeakRef<wxFrame> m_alive;  // cleared when the frame is deleted, whoever closed it
};

// Records the menu commands that reach the frame instead of running their
// handlers (it is bound before the command table). Useful to check that a
// key reaches a command without depending on what the command does.
class CommandRecorder {
public:
    CommandRecorder(wxWindow* frame, int firstId, int lastId);
    ~CommandRecorder();
    CommandRecorder(const CommandRecorder&) = delete;
    CommandRecorder& operator=(const CommandRecorder&) = delete;

    std::vector<int> ids;  // in the order they arrived

private:
    void OnCommand(wxCommandEvent& event);
    wxWindow* m_frame;
    int m_first, m_last;
};

// Converts a UTF-8 literal of the tests to Windows Greek bytes.
std::string Cp1253(const char* utf8);

// The text on the real clipboard (UTF-8), "(nothing)" when it holds none;
// reading it waits for the owner's answer.
std::string ClipboardText();
// Puts this text (UTF-8) on the real clipboard.
void SetClipboardText(const char* utf8);

// --- Expectations of our own, where wx has none or GTK needs more. ---

// A file dialog: sets the path (its bytes) and waits until GTK reports it back.
class ExpectFileDialog : public wxExpectModalBase<wxFileDialog, ExpectFileDialog> {
public:
    explicit ExpectFileDialog(const std::string& path, int id = wxID_OK,
                              std::function<void(wxFileDialog*)> check = {})
        : m_path(FileNameFromBytes(path)), m_id(id), m_check(std::move(check)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override;

private:
    wxString m_path;
    int m_id;
    std::function<void(wxFileDialog*)> m_check;
};

// A text-entry dialog (wxGetTextFromUser): types the answer and presses OK,
// or Cancel. The check sees the dialog first (its message, caption, value).
class ExpectTextEntry : public wxExpectModalBase<wxTextEntryDialog, ExpectTextEntry> {
public:
    explicit ExpectTextEntry(const std::string& utf8Answer, int id = wxID_OK,
                             std::function<void(wxTextEntryDialog*)> check = {})
        : m_answer(wxString::FromUTF8(utf8Answer)), m_id(id), m_check(std::move(check)) {}

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override;

private:
    wxString m_answer;
    int m_id;
    std::function<void(wxTextEntryDialog*)> m_check;
};

// The page-length dialog: types the text into its real entry field, as a
// user would, and presses OK, or Cancel. What the text means is the
// program's business. The check sees the dialog first.
class ExpectNumberEntry : public wxExpectModalBase<PageLengthDialog, ExpectNumberEntry> {
public:
    explicit ExpectNumberEntry(const std::string& typed, int id = wxID_OK,
                               std::function<void(PageLengthDialog*)> check = {})
        : m_typed(wxString::FromUTF8(typed)), m_id(id), m_check(std::move(check)) {}

protected:
    int OnInvoked(PageLengthDialog* dialog) const override;

private:
    wxString m_typed;
    int m_id;
    std::function<void(PageLengthDialog*)> m_check;
};

// The font dialog: chooses this font (and colour) and presses OK, or Cancel.
class ExpectFontDialog : public wxExpectModalBase<wxFontDialog, ExpectFontDialog> {
public:
    explicit ExpectFontDialog(const wxFont& font, int id = wxID_OK, const wxColour& colour = wxNullColour,
                              std::function<void(wxFontDialog*)> check = {})
        : m_font(font), m_id(id), m_colour(colour), m_check(std::move(check)) {}

protected:
    int OnInvoked(wxFontDialog* dialog) const override;

private:
    wxFont m_font;
    int m_id;
    wxColour m_colour;
    std::function<void(wxFontDialog*)> m_check;
};

// A message box: checks its text and caption (UTF-8; empty: not checked)
// and answers with wxID_YES, wxID_NO, wxID_CANCEL or wxID_OK. The check, if
// any, sees the box first (its style, parent, button labels).
class ExpectMessage : public wxExpectModalBase<wxMessageDialog, ExpectMessage> {
public:
    ExpectMessage(int answerId, const std::string& text = {}, const std::string& caption = {},
                  std::function<void(wxMessageDialog*)> check = {})
        : m_id(answerId), m_text(text), m_caption(caption), m_check(std::move(check)) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override;
    wxString GetDefaultDescription() const override;

private:
    int m_id;
    std::string m_text;
    std::string m_caption;
    std::function<void(wxMessageDialog*)> m_check;
};

// One of our own dialogs: the check may find controls by id, set them and
// send their events; the dialog then ends with the given button id.
class ExpectDialog : public wxExpectModalBase<wxDialog, ExpectDialog> {
public:
    ExpectDialog(int id, std::function<void(wxDialog*)> act = {}) : m_id(id), m_act(std::move(act)) {}

protected:
    int OnInvoked(wxDialog* dialog) const override;

private:
    int m_id;
    std::function<void(wxDialog*)> m_act;
};

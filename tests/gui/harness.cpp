/*
 * Runs the real editor in-process and makes every modal dialog either answered, failed or shown on
 * purpose. Three hooks share the work: GTestModalHook answers wxTEST_DIALOG expectations and
 * cancels what they do not cover. CatchAllHook, registered by InstallTestHooks, fails and cancels
 * any other dialog unless a RealDialogs is alive, which lets dialogs reach GTK and closes them
 * from a timer. EditorTest prepares a private home in SetUp, starts the editor once, and closes it
 * before the temporary folder is removed. Its input helpers wait on key and mouse release counters
 * bound to the control in StartEditor.
 */
#include "tests/gui/harness.h"
#include "tests/gui/gtk_probe.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "app/gui/command_line_file.h"
#include "app/gui/editor_app.h"
#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "platform/gui/gtk_texts.h"
#include "tests/support/home.h"
#include "text/cp1253_unicode.h"
#include "text/gui/file_text_ctrl.h"
#include "text/text_buffer.h"

// wxTestingModalHook gives wxID_NONE when no expectation answered the dialog. That is turned into
// Cancel, so an unexpected dialog is never really shown and cannot block the test.
int GTestModalHook::Enter(wxDialog* dialog) {
    const int answer = wxTestingModalHook::Enter(dialog);
    return answer == wxID_NONE ? wxID_CANCEL : answer;
}

// ADD_FAILURE is non-fatal, so the test goes on after the dialog has been answered.
void GTestModalHook::ReportFailure(const wxString& message) { ADD_FAILURE() << message.utf8_string(); }

namespace {

// A counter rather than a flag, so nested RealDialogs scopes keep CatchAllHook out of the way
// until the last one ends.
int g_realDialogs = 0;  // RealDialogs alive

// Outside wxTEST_DIALOG every dialog is unexpected: fail and cancel it.
class CatchAllHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        // Returning wxID_NONE means this hook does not answer, which leaves the dialog to the
        // RealDialogs hook.
        if (g_realDialogs > 0) return wxID_NONE;
        wxString text = "\"" + dialog->GetTitle() + "\"";
        // For a message box the failure names its message and caption, e.g. message box "surprise"
        // (X), which the harness tests match against.
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
            text = "message box \"" + box->GetMessage() + "\" (" + box->GetTitle() + ")";
        ADD_FAILURE() << "unexpected dialog outside wxTEST_DIALOG: " << text.utf8_string();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

void AssertToFailure(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg) {
    // The failure is placed at the assert's own file and line, and it is non-fatal, so the test
    // continues.
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assert in " << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

void SetEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

}  // namespace

void InstallTestHooks() {
    // The hook is static so it stays registered until the process ends.
    static CatchAllHook catchAll;
    catchAll.Register();
    wxSetAssertHandler(AssertToFailure);
    // SetActiveTarget returns the previous target, which is deleted here.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::SetLogLevel(wxLOG_Info);  // no debug chatter
}

// The timer is bound before Register, and the counter rises first, so CatchAllHook already stands
// aside when the first dialog enters.
RealDialogs::RealDialogs(std::function<void(wxDialog*)> inspect) : m_inspect(std::move(inspect)) {
    m_timer.Bind(wxEVT_TIMER, &RealDialogs::OnTimer, this);
    ++g_realDialogs;
    Register();
}

RealDialogs::~RealDialogs() {
    // The timer stops first, so OnTimer cannot run on a hook that is being unregistered.
    m_timer.Stop();
    Unregister();
    --g_realDialogs;
}

int RealDialogs::Enter(wxDialog* dialog) {
    // Runs inside the dialog's own modal loop, once GTK has it on the screen.
    m_current = dialog;
    m_started = std::chrono::steady_clock::now();
    // Polls every 50 ms; m_started begins the 10-second limit checked in OnTimer.
    m_timer.Start(50);
    return wxID_NONE;  // the program's hooks and GTK take it from here
}

void RealDialogs::Exit(wxDialog*) {
    m_current = nullptr;
    m_timer.Stop();
}

void RealDialogs::OnTimer(wxTimerEvent&) {
    // m_current is a weak reference, so a dialog destroyed in the meantime reads as null and
    // polling simply stops.
    wxDialog* dialog = m_current;
    if (!dialog) {
        m_timer.Stop();
        return;
    }
    const bool late = std::chrono::steady_clock::now() - m_started > std::chrono::seconds(10);
    // Waits until GTK maps the dialog, or until 10 s have passed. After three polls that find it
    // mapped (about 150 ms), shown becomes 1 and inspect runs once.
    if (!MappedOnScreen(dialog) && !late) return;
    m_timer.Stop();
    m_current = nullptr;
    if (late) {
        ADD_FAILURE() << "dialog \"" << dialog->GetTitle().utf8_string() << "\" never came on the screen";
    } else {
        ++shown;
        m_inspect(dialog);
    }
    // Either way the dialog is closed. A message box is ended through GTK's response, because it
    // runs in GTK's own loop; any other dialog is ended with EndModal.
    if (dynamic_cast<wxMessageDialog*>(dialog)) CancelNativeDialog(dialog);  // GTK's own loop
    else dialog->EndModal(wxID_CANCEL);
}

// UTF-8 is decoded to wide characters and then converted with WideToCp1253.
std::string Cp1253(const char* utf8) { return WideToCp1253(wxString::FromUTF8(utf8).ToStdWstring()); }

std::string ClipboardText() {
    // Stays "(nothing)" when the clipboard cannot be opened or holds no text.
    std::string text = "(nothing)";
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) text = data.GetText().utf8_string();
        wxTheClipboard->Close();
    }
    return text;
}

void SetClipboardText(const char* utf8) {
    // ASSERT_TRUE returns from this function on failure; the clipboard takes ownership of the new
    // data object.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(utf8)));
    wxTheClipboard->Close();
}

void EditorTest::SetUp() {
    // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/orvik-gui-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_tempDir = pattern;
    const std::string home = m_tempDir + "/home";
    // The shipped data folder (help book, About page, catalogue), as the
    // installed program has it; a copy, so a test may change it.
    const std::string error = MakeHome(home);
    // MakeHome returns an error text, which is empty on success.
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(wxFileName::FileExists(home + "/el/LC_MESSAGES/el.mo")) << "the catalogue is not staged";
    // HOME, ORVIK_HOME and XDG_CONFIG_HOME all point into the temporary folder before the editor
    // starts, so nothing outside it is read or written.
    SetEnv("HOME", home);
    SetEnv("ORVIK_HOME", home);
    SetEnv("XDG_CONFIG_HOME", m_tempDir + "/config");
    // Search, replace and language-switch state start empty for every test.
    g_searchText.clear();
    g_replaceText.clear();
    g_foundPos = 0;
    g_languageSwitch = false;
}

void EditorTest::TearDown() {
    // The layout is reset only while the frame still exists; CloseEditor comes before Rmdir
    // because the settings flush writes into the temporary folder.
    if (m_alive) Text()->UseKeyboardLayout(nullptr);  // the test's own layout has gone
    CloseEditor();
    if (!m_tempDir.empty()) wxFileName::Rmdir(m_tempDir, wxPATH_RMDIR_RECURSIVE);
}

void EditorTest::CloseEditor() {
    // Destroy is skipped when the frame is already gone or already scheduled. Setting m_saved
    // keeps the close from asking about unsaved text.
    if (m_alive && !wxTheApp->IsScheduledForDestruction(m_alive)) {
        Text()->m_saved = true;  // no question on the way out
        m_alive->Destroy();
    }
    // Destroy only schedules deletion; waiting until the weak reference clears shows the frame is
    // really gone. If the frame is already deleted, this returns at once.
    if (!WaitFor([this] { return !m_alive; })) ADD_FAILURE() << "the main window was never destroyed";
    m_frame = nullptr;
    g_mainFrame = nullptr;
    m_keyReleases = m_mouseReleases = 0;
    // The help controller wrote its settings on the way out: flush them now,
    // while their folder still exists.
    delete wxConfigBase::Set(nullptr);
}

EditorFrame* EditorTest::StartEditor(const std::vector<std::string>& args) {
    // The program starts once per process; so does every test (main.cpp).
    static bool started = false;
    // A second start in one process is refused with a failure instead of running OnInit again.
    if (started) {
        ADD_FAILURE() << "the editor was started before in this process: one start-up per test";
        return nullptr;
    }
    started = true;
    // The arguments reach start-up as the real main hands them over: their
    // bytes, kept before the framework starts; start-up chooses the file.
    KeepCommandLineArguments(args);
    EXPECT_TRUE(wxGetApp().OnInit());
    // OnInit publishes its frame through g_mainFrame; a null frame returns before any binding.
    m_frame = g_mainFrame;
    if (!m_frame) return nullptr;
    m_alive = m_frame;
    // What reaches the control, so that the real-input helpers can wait for it.
    Text()->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        // Modifier releases are not counted, so Ctrl+S adds one release, not two, and the count
        // equals the keys the helpers send.
        switch (event.GetKeyCode()) {
            case WXK_SHIFT: case WXK_CONTROL: case WXK_ALT: case WXK_WINDOWS_LEFT: case WXK_WINDOWS_RIGHT:
                break;
            default:
                ++m_keyReleases;
        }
        // Skip lets the control still handle the key.
        event.Skip();
    });
    auto mouseUp = [this](wxMouseEvent& event) {
        ++m_mouseReleases;
        event.Skip();
    };
    Text()->Bind(wxEVT_LEFT_UP, mouseUp);
    Text()->Bind(wxEVT_RIGHT_UP, mouseUp);
    Text()->Bind(wxEVT_MIDDLE_UP, mouseUp);
    // Returns only once the frame is on screen and pending events have run.
    WaitFor([this] { return m_frame->IsShownOnScreen(); });
    Yield();
    return m_frame;
}

void EditorTest::Command(int id) {
    wxMenu* menu = nullptr;
    wxMenuItem* item = m_frame->GetMenuBar() ? m_frame->GetMenuBar()->FindItem(id, &menu) : nullptr;
    if (item && menu) {
        int checked = -1;
        // A check item flips before the event is sent, which is what the menu does. If it starts
        // checked, two calls send 0 and then 1.
        if (item->IsCheckable()) {
            item->Check(!item->IsChecked());
            checked = item->IsChecked() ? 1 : 0;
        }
        // checked stays -1 for an item that is not checkable.
        menu->SendEvent(id, checked);
        return;
    }
    // Commands with no menu item go straight to the frame as a menu event.
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(m_frame);
    m_frame->ProcessWindowEvent(event);
}

void EditorTest::Yield() {
    // Several rounds, so events posted by handlers in one round run in the next.
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

// done is checked after every yield, so even a timeout of zero tests it once. A result of false
// means the time ran out.
bool EditorTest::WaitFor(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        usleep(1000);
    }
}

void EditorTest::FocusEditor() {
    if (wxWindow::FindFocus() == Text()) return;
    // Without a window manager nobody gives the frame the X focus: ask for it.
    m_frame->Raise();
    Text()->SetFocus();
    if (!WaitFor([this] { return wxWindow::FindFocus() == Text(); }))
        ADD_FAILURE() << "the editor control never got the keyboard focus";
}

bool EditorTest::WaitForKeyReleases(int count) {
    const bool arrived = WaitFor([&] { return m_keyReleases >= count; });
    // No failure is reported when the window has closed or is being destroyed: a key that closes
    // the editor leaves no release to see.
    if (!arrived && m_alive && m_alive->IsShown() && !wxTheApp->IsScheduledForDestruction(m_alive))
        ADD_FAILURE() << "a key release never reached the editor control";
    Yield();
    return arrived;
}

void EditorTest::PressKey(int keycode, int modifiers) {
    FocusEditor();
    const int expected = m_keyReleases + 1;
    wxUIActionSimulator sim;
    sim.Char(keycode, modifiers);
    WaitForKeyReleases(expected);
}

void EditorTest::TypeText(const char* asciiText) {
    FocusEditor();
    int expected = m_keyReleases;
    // One release is expected per character; Shift for capitals is a modifier and is not counted.
    for (const char* c = asciiText; *c; ++c) ++expected;
    wxUIActionSimulator sim;
    sim.Text(asciiText);
    WaitForKeyReleases(expected);
}

void EditorTest::ClickAt(long position, int button) {
    FocusEditor();
    // PositionToCoords gives the character's top-left corner. 1 px right and half a line down
    // lands inside it: with a 16 px line, that is 8 px down.
    const wxPoint corner = Text()->PositionToCoords(position);
    const int half = Text()->GetCharHeight() / 2;
    const wxPoint screen = Text()->ClientToScreen(corner + wxPoint(1, half));
    const int expected = m_mouseReleases + 1;
    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    // A 20 ms pause with a condition that never holds, so the pointer motion arrives before the
    // click.
    WaitFor([] { return false; }, 20);
    sim.MouseClick(button);
    if (!WaitFor([&] { return m_mouseReleases >= expected; }))
        ADD_FAILURE() << "the release of mouse button " << button << " at position " << position
                      << " never reached the editor control";
    Yield();
}

CommandRecorder::CommandRecorder(wxWindow* frame, int firstId, int lastId)
    : m_frame(frame), m_first(firstId), m_last(lastId) {
    // The handler does not Skip, so a recorded command stops here. The destructor must unbind with
    // the same range and handler.
    m_frame->Bind(wxEVT_MENU, &CommandRecorder::OnCommand, this, m_first, m_last);
}

CommandRecorder::~CommandRecorder() {
    m_frame->Unbind(wxEVT_MENU, &CommandRecorder::OnCommand, this, m_first, m_last);
}

void CommandRecorder::OnCommand(wxCommandEvent& event) { ids.push_back(event.GetId()); }

std::string EditorTest::TempPath(const std::string& name) const { return m_tempDir + "/" + name; }

void EditorTest::WriteBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of the statement; binary mode writes
    // the bytes unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string EditorTest::ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

wxString EditorTest::StatusText(int field) const { return m_frame->GetStatusBar()->GetStatusText(field); }

// Needs a started editor, because m_frame is null before StartEditor.
FileTextCtrl* EditorTest::Text() const { return m_frame->m_textCtrl; }

// --- Expectations ---

int ExpectFileDialog::OnInvoked(wxFileDialog* dialog) const {
    // The check sees the dialog before any answer is applied.
    if (m_check) m_check(dialog);
    // Any answer other than OK is returned without setting a path.
    if (m_id != wxID_OK) return m_id;
    // What the program reads back is the chosen name's bytes.
    const std::string wanted = FileNameBytes(m_path);
    dialog->SetPath(m_path);
    // GTK's chooser reports the new path only after its own events have
    // run. SetPath misses an existing file whose name is not UTF-8: its row
    // is then chosen as a click would, once its folder has been listed.
    for (int i = 0; i < 200 && ChosenFileBytes(*dialog) != wanted; ++i) {
        wxYield();
        usleep(5000);
        if (i % 20 == 19 && wxFileExists(m_path)) ChooseFileBytes(*dialog, wanted);
    }
    EXPECT_EQ(ChosenFileBytes(*dialog), wanted);
    return m_id;
}

int ExpectTextEntry::OnInvoked(wxTextEntryDialog* dialog) const {
    if (m_check) m_check(dialog);
    // The answer is set only for OK; Cancel leaves the value as it was.
    if (m_id == wxID_OK) dialog->SetValue(m_answer);
    return m_id;
}

int ExpectNumberEntry::OnInvoked(PageLengthDialog* dialog) const {
    if (m_check) m_check(dialog);
    if (m_id != wxID_OK) return m_id;
    // Typing replaces the selected starting value (an empty text: deleting it).
    wxTextCtrl* field = nullptr;  // the dialog's one entry field
    // The last wxTextCtrl among the direct children is used.
    for (wxWindow* child : dialog->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) field = text;
    EXPECT_NE(field, nullptr);
    // Without a field the dialog is cancelled, after the failure above.
    if (!field) return wxID_CANCEL;
    field->SetFocus();
    field->SelectAll();
    long from = 0, to = 0;
    field->GetSelection(&from, &to);
    // Replacing the whole selection acts like typing over it, so an empty m_typed empties the
    // field.
    field->Replace(from, to, m_typed);
    EXPECT_EQ(field->GetValue(), m_typed) << "the field did not take what was typed";
    return m_id;
}

int ExpectFontDialog::OnInvoked(wxFontDialog* dialog) const {
    if (m_check) m_check(dialog);
    if (m_id != wxID_OK) return m_id;
    dialog->GetFontData().SetChosenFont(m_font);
    // The default wxNullColour is not OK, so the colour is then left as it was.
    if (m_colour.IsOk()) dialog->GetFontData().SetColour(m_colour);
    return m_id;
}

int ExpectMessage::OnInvoked(wxMessageDialog* dialog) const {
    if (m_check) m_check(dialog);
    // Empty expected texts are not checked; a mismatch fails but the answer is still returned.
    if (!m_text.empty()) {
        EXPECT_EQ(dialog->GetMessage().utf8_string(), m_text);
    }
    if (!m_caption.empty()) {
        EXPECT_EQ(dialog->GetTitle().utf8_string(), m_caption);
    }
    return m_id;
}

wxString ExpectMessage::GetDefaultDescription() const {
    // Used in wx's failure texts, e.g. message box "never" for an expectation that was not shown.
    return "message box \"" + wxString::FromUTF8(m_text) + "\"";
}

int ExpectDialog::OnInvoked(wxDialog* dialog) const {
    // The action runs first, then the dialog ends with m_id.
    if (m_act) m_act(dialog);
    return m_id;
}

#include "tests/gui/harness.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "app/editor_app.h"
#include "app/editor_frame.h"
#include "app/globals.h"
#include "platform/keyboard_layout.h"
#include "text/cp1253_unicode.h"
#include "text/file_text_ctrl.h"

int GTestModalHook::Enter(wxDialog* dialog) {
    const int answer = wxTestingModalHook::Enter(dialog);
    return answer == wxID_NONE ? wxID_CANCEL : answer;
}

void GTestModalHook::ReportFailure(const wxString& message) { ADD_FAILURE() << message.utf8_string(); }

namespace {

// Outside wxTEST_DIALOG every dialog is unexpected: fail and cancel it.
class CatchAllHook : public wxModalDialogHook {
protected:
    int Enter(wxDialog* dialog) override {
        wxString text = dialog->GetTitle();
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog)) text = box->GetMessage();
        ADD_FAILURE() << "unexpected dialog: " << text.utf8_string();
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

void AssertToFailure(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assert in " << func.utf8_string() << ": " << cond.utf8_string() << " " << msg.utf8_string();
}

void SetEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

}  // namespace

void InstallTestHooks() {
    static CatchAllHook catchAll;
    catchAll.Register();
    wxSetAssertHandler(AssertToFailure);
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

std::string Cp1253(const char* utf8) { return WideToCp1253(wxString::FromUTF8(utf8).ToStdWstring()); }

void EditorTest::SetUp() {
    char pattern[] = "/tmp/orvik-gui-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_tempDir = pattern;
    const std::string home = m_tempDir + "/home";
    wxFileName::Mkdir(home + "/el", 0700, wxPATH_MKDIR_FULL);
    // A minimal help book, so that start-up finds one and asks nothing.
    std::ofstream(home + "/el/orvik.hhp") << "[OPTIONS]\nContents file=toc.hhc\nTitle=Orvik\n\n[FILES]\nmain.htm\n";
    std::ofstream(home + "/el/toc.hhc")
        << "<html><body><ul><li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Main Page\">"
           "<param name=\"Local\" value=\"main.htm\"></object></ul></body></html>\n";
    std::ofstream(home + "/el/main.htm") << "<html><body>Orvik</body></html>\n";
    SetEnv("HOME", home);
    SetEnv("ORVIK_HOME", home);
    SetEnv("XDG_CONFIG_HOME", m_tempDir + "/config");
    g_searchText.clear();
    g_replaceText.clear();
    g_foundPos = 0;
    g_languageSwitch = false;
}

void EditorTest::TearDown() {
    InstallKeyboardLayout(nullptr);
    if (m_frame) {
        Text()->m_saved = true;  // no question on the way out
        m_frame->Destroy();
        Yield();
        m_frame = nullptr;
        g_mainFrame = nullptr;
    }
    if (!m_tempDir.empty()) wxFileName::Rmdir(m_tempDir, wxPATH_RMDIR_RECURSIVE);
}

EditorFrame* EditorTest::StartEditor(const std::vector<std::string>& args) {
    static std::vector<std::string> storage;
    static std::vector<char*> argv;
    storage.assign(1, "orvik");
    storage.insert(storage.end(), args.begin(), args.end());
    argv.clear();
    for (auto& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    wxGetApp().argc = static_cast<int>(storage.size());
    wxGetApp().argv.Init(static_cast<int>(storage.size()), argv.data());
    EXPECT_TRUE(wxGetApp().OnInit());
    m_frame = g_mainFrame;
    Yield();
    return m_frame;
}

void EditorTest::Command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(m_frame);
    m_frame->ProcessWindowEvent(event);
}

void EditorTest::Yield() {
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

void EditorTest::PressKey(int keycode, int modifiers) {
    Text()->SetFocus();
    Yield();
    wxUIActionSimulator sim;
    sim.Char(keycode, modifiers);
    Yield();
}

void EditorTest::TypeText(const char* asciiText) {
    Text()->SetFocus();
    Yield();
    wxUIActionSimulator sim;
    sim.Text(asciiText);
    Yield();
}

std::string EditorTest::TempPath(const std::string& name) const { return m_tempDir + "/" + name; }

void EditorTest::WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string EditorTest::ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

wxString EditorTest::StatusText(int field) const { return m_frame->GetStatusBar()->GetStatusText(field); }

FileTextCtrl* EditorTest::Text() const { return m_frame->m_textCtrl; }

// --- Expectations ---

int ExpectFileDialog::OnInvoked(wxFileDialog* dialog) const {
    if (m_check) m_check(dialog);
    if (m_id != wxID_OK) return m_id;
    dialog->SetPath(m_path);
    // GTK's chooser reports the new path only after its own events have run.
    for (int i = 0; i < 200 && dialog->GetPath() != m_path; ++i) {
        wxYield();
        usleep(5000);
    }
    EXPECT_EQ(dialog->GetPath().utf8_string(), m_path.utf8_string());
    return m_id;
}

int ExpectTextEntry::OnInvoked(wxTextEntryDialog* dialog) const {
    if (m_check) m_check(dialog);
    if (m_id == wxID_OK) dialog->SetValue(m_answer);
    return m_id;
}

namespace {
// wxNumberEntryDialog keeps the number its OK button accepted in a protected member.
struct NumberEntryAccess : wxNumberEntryDialog {
    static void SetAccepted(wxNumberEntryDialog* dialog, long value) {
        static_cast<NumberEntryAccess*>(dialog)->m_value = value;
    }
    static long Min(wxNumberEntryDialog* d) { return static_cast<NumberEntryAccess*>(d)->m_min; }
    static long Max(wxNumberEntryDialog* d) { return static_cast<NumberEntryAccess*>(d)->m_max; }
};
}  // namespace

int ExpectNumberEntry::OnInvoked(wxNumberEntryDialog* dialog) const {
    if (m_check) m_check(dialog);
    if (m_id != wxID_OK) return m_id;
    for (wxWindow* child : dialog->GetChildren())
        if (auto* spin = dynamic_cast<wxSpinCtrl*>(child)) spin->SetValue(static_cast<int>(m_value));
    const bool inRange = m_value >= NumberEntryAccess::Min(dialog) && m_value <= NumberEntryAccess::Max(dialog);
    NumberEntryAccess::SetAccepted(dialog, inRange ? m_value : -1);
    return m_id;
}

int ExpectFontDialog::OnInvoked(wxFontDialog* dialog) const {
    if (m_check) m_check(dialog);
    if (m_id != wxID_OK) return m_id;
    dialog->GetFontData().SetChosenFont(m_font);
    if (m_colour.IsOk()) dialog->GetFontData().SetColour(m_colour);
    return m_id;
}

int ExpectMessage::OnInvoked(wxMessageDialog* dialog) const {
    if (!m_text.empty()) {
        EXPECT_EQ(dialog->GetMessage().utf8_string(), m_text);
    }
    if (!m_caption.empty()) {
        EXPECT_EQ(dialog->GetTitle().utf8_string(), m_caption);
    }
    return m_id;
}

wxString ExpectMessage::GetDefaultDescription() const {
    return "message box \"" + wxString::FromUTF8(m_text) + "\"";
}

int ExpectDialog::OnInvoked(wxDialog* dialog) const {
    if (m_act) m_act(dialog);
    return m_id;
}

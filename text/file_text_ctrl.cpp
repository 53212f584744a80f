#include "text/file_text_ctrl.h"

#include <algorithm>

#include "app/editor_frame.h"
#include "app/globals.h"
#include "app/messages.h"
#include "platform/keyboard_layout.h"
#include "platform/message_box.h"
#include "text/cp1253_unicode.h"
#include "text/large_buffer.h"
#include "text/position.h"
#include "text/undo_controller.h"

wxIMPLEMENT_DYNAMIC_CLASS(FileTextCtrl, wxTextCtrl);

wxBEGIN_EVENT_TABLE(FileTextCtrl, wxTextCtrl)
    EVT_LEFT_UP(FileTextCtrl::OnLeftUp)
    EVT_KEY_UP(FileTextCtrl::OnKeyUp)
    EVT_CHAR(FileTextCtrl::OnChar)
wxEND_EVENT_TABLE()

namespace {

// The layout that was active before the Greek one, shared by both exchanges.
KeyboardLayout::Handle g_previousLayout = 0;

// Switches to the Greek layout when the option is on; false (after the
// warning) when it cannot be loaded.
bool EnterGreekLayout() {
    if (!g_languageSwitch) return true;
    KeyboardLayout& layout = CurrentKeyboardLayout();
    g_previousLayout = layout.Active();
    KeyboardLayout::Handle greek = 0;
    if (!layout.LoadAndActivateGreek(&greek)) {
        ShowMessage(Utf8("Δεν έχει φορτωθεί ελληνική διάταξη πληκτρολογίου"), Utf8(kCaptionProblem),
                    wxOK | wxCENTRE);
        return false;
    }
    return true;
}

void LeaveGreekLayout() {
    if (g_languageSwitch) CurrentKeyboardLayout().Activate(g_previousLayout);
}

}  // namespace

FileTextCtrl::FileTextCtrl()
    : m_linesPerPage(66), m_fileType(FILETYPE_UNDETERMINED), m_saved(true), m_codePage(737) {}

FileTextCtrl::FileTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                           const wxPoint& pos, const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style),
      m_linesPerPage(66),
      m_fileType(FILETYPE_UNDETERMINED),
      m_saved(true),
      m_codePage(737),
      m_buffer(new TextBuffer(this)) {
    m_buffer->AddListener(this);
    m_undo.reset(new UndoController(this));
}

FileTextCtrl::~FileTextCtrl() {
    if (m_buffer) m_buffer->RemoveListener(this);
}

namespace {

static_assert(wxUSE_UNICODE_WCHAR, "the control boundary reads wxString's wchar_t buffer");

// The text as the control's characters, mapped straight into the string's
// own storage (a large document is not copied a second time).
wxString ToControlText(const std::string& text) {
    wxString value;
    value.reserve(text.size());
    AdviseHugePages(value.wx_str(), text.size() * sizeof(wchar_t));
    value.resize(text.size());
    Cp1253ToWide(text.data(), text.size(), const_cast<wchar_t*>(value.wx_str()));
    return value;
}

}  // namespace

std::string FileTextCtrl::GetCp1253Value() const {
    const wxString value = GetValue();
    std::string text;
    ResizeLarge(text, value.length());
    WideToCp1253(value.wx_str(), value.length(), text.data());
    return text;
}

void FileTextCtrl::SetCp1253Value(const std::string& text) { SetValue(ToControlText(text)); }

void FileTextCtrl::SetCp1253Value(std::string&& text) {
    const wxString value = ToControlText(text);
    std::string().swap(text);  // the bytes are no longer needed while the control takes the text
    SetValue(value);
}

void FileTextCtrl::WriteCp1253Text(const std::string& text) { WriteText(ToControlText(text)); }

std::string FileTextCtrl::GetDocumentText(int* status) {
    if (!EnterGreekLayout()) {
        if (status) *status = -3;
        return std::string();
    }
    std::string text = GetCp1253Value();
    LeaveGreekLayout();
    return text;
}

int FileTextCtrl::SetDocumentText(const std::string& text) {
    if (!EnterGreekLayout()) return -3;
    TextBuffer::OriginScope command(*m_buffer, EditOrigin::Command);
    SetCp1253Value(text);
    LeaveGreekLayout();
    return 1;
}

void FileTextCtrl::UpdatePositionFields() {
    const long lines = GetNumberOfLines();
    long x = 0, y = 0;
    PositionToXY(GetInsertionPoint(), &x, &y);
    const PositionTexts t = FormatPositionTexts(lines < 1 ? 1 : lines, x, y, m_linesPerPage);
    if (!g_mainFrame) return;
    g_mainFrame->SetStatusText(wxString::FromUTF8(t.page), 1);
    g_mainFrame->SetStatusText(wxString::FromUTF8(t.line), 2);
    g_mainFrame->SetStatusText(wxString::FromUTF8(t.column), 3);
}

void FileTextCtrl::OnLeftUp(wxMouseEvent& event) {
    UpdatePositionFields();
    event.Skip();
}

void FileTextCtrl::OnKeyUp(wxKeyEvent& event) {
    UpdatePositionFields();
    event.Skip();
}

void FileTextCtrl::OnChar(wxKeyEvent& event) {
    MarkChanged();
    event.Skip();
}

// Caret keys count as a change too (their char events arrive here); every
// real change of the text, whatever made it, arrives through the buffer.
void FileTextCtrl::MarkChanged() {
    m_saved = false;
    if (g_mainFrame) g_mainFrame->SetStatusText(wxString(), 0);
}

// The program's own loads replace the document and leave it saved.
void FileTextCtrl::OnTextEdit(const TextEdit& edit) {
    if (edit.origin != EditOrigin::Load) MarkChanged();
}

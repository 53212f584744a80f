#include "text/gui/file_text_ctrl.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/messages.h"
#include "platform/keyboard_layout.h"
#include "platform/gui/message_box.h"
#include "text/cp1253_utf8.h"
#include "text/position.h"
#include "text/gui/undo_controller.h"

wxIMPLEMENT_DYNAMIC_CLASS(FileTextCtrl, wxTextCtrl);

wxBEGIN_EVENT_TABLE(FileTextCtrl, wxTextCtrl)
    EVT_LEFT_UP(FileTextCtrl::OnLeftUp)
    EVT_KEY_UP(FileTextCtrl::OnKeyUp)
    EVT_CHAR(FileTextCtrl::OnChar)
wxEND_EVENT_TABLE()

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

// How many bytes `a` and `b` have in common at their ends, at most `limit`.
std::size_t CommonTail(const std::string& a, const std::string& b, std::size_t limit) {
    const char* pa = a.data() + a.size();
    const char* pb = b.data() + b.size();
    std::size_t n = 0;
    while (n + 8 <= limit && std::memcmp(pa - n - 8, pb - n - 8, 8) == 0) n += 8;
    while (n < limit && pa[-1 - static_cast<std::ptrdiff_t>(n)] == pb[-1 - static_cast<std::ptrdiff_t>(n)]) ++n;
    return n;
}

}  // namespace

const std::string& FileTextCtrl::CurrentText() const {
    if (!m_textValid || m_textCount != m_buffer->ChangeCount()) {
        m_buffer->GetText(m_text);
        m_textCount = m_buffer->ChangeCount();
        m_textValid = true;
    }
    return m_text;
}

// wx's SetValue applies the default style to the whole new text and
// WriteText to what it inserts; the text put in directly gets the same.
void FileTextCtrl::ApplyDefaultStyle(long from, long to) {
    if (to > from && !GetDefaultStyle().IsDefault()) SetStyle(from, to, GetDefaultStyle());
}

// The state SetValue leaves: the default style, the caret at the start, the
// control not modified.
void FileTextCtrl::AfterWholeText() {
    ApplyDefaultStyle(0, GetLastPosition());
    SetInsertionPoint(0);
    DiscardEdits();
}

void FileTextCtrl::SetCp1253Value(const std::string& text) {
    m_buffer->SetText(text);
    AfterWholeText();
}

void FileTextCtrl::SetCp1253Value(std::string&& text) {
    // The cached copy of the old text goes before the new one comes in.
    std::string().swap(m_text);
    m_textValid = false;
    m_buffer->SetText(std::move(text));
    AfterWholeText();
}

void FileTextCtrl::WriteCp1253Text(const std::string& text) {
    long from = 0, to = 0;
    GetSelection(&from, &to);
    const bool modified = IsModified();
    const long before = m_buffer->Length();
    m_buffer->Replace(from, to, text);
    ApplyDefaultStyle(from, from + m_buffer->Length() - (before - (to - from)));
    if (!modified) DiscardEdits();
}

void FileTextCtrl::UseKeyboardLayout(KeyboardLayout* layout) {
    m_layout = layout ? layout : &SystemKeyboardLayout();
}

// Switches to the Greek layout when the option is on; false (after the
// warning) when it cannot be loaded.
bool FileTextCtrl::EnterGreekLayout() {
    if (!g_languageSwitch) return true;
    m_previousLayout = m_layout->Active();
    KeyboardLayout::Handle greek = 0;
    if (!m_layout->LoadAndActivateGreek(&greek)) {
        ShowMessage(Utf8("Δεν έχει φορτωθεί ελληνική διάταξη πληκτρολογίου"), Utf8(kCaptionProblem),
                    wxOK | wxCENTRE);
        return false;
    }
    return true;
}

void FileTextCtrl::LeaveGreekLayout() {
    if (g_languageSwitch) m_layout->Activate(m_previousLayout);
}

const std::string* FileTextCtrl::DocumentText() {
    if (!EnterGreekLayout()) return nullptr;
    const std::string& text = CurrentText();
    LeaveGreekLayout();
    return &text;
}

int FileTextCtrl::SetDocumentText(const std::string& text) { return SetDocumentText(std::string(text)); }

int FileTextCtrl::SetDocumentText(std::string&& text) {
    if (!EnterGreekLayout()) return -3;
    NormaliseLineEndsToLf(text);
    // Only the part between the common start and the common end changes.
    const std::string& now = CurrentText();
    const std::size_t shorter = std::min(now.size(), text.size());
    const auto mismatch = std::mismatch(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(shorter),
                                        text.begin());
    const std::size_t head = static_cast<std::size_t>(mismatch.first - now.begin());
    const std::size_t tail = CommonTail(now, text, shorter - head);
    if (head != now.size() || head != text.size()) {
        TextBuffer::OriginScope command(*m_buffer, EditOrigin::Command);
        const std::string_view removed(now.data() + head, now.size() - head - tail);
        const std::string_view inserted(text.data() + head, text.size() - head - tail);
        // `removed` points into the cached text, which nothing fetches
        // again before the removal has been told.
        m_buffer->Replace(static_cast<long>(head), static_cast<long>(now.size() - tail), inserted, &removed);
        ApplyDefaultStyle(static_cast<long>(head), static_cast<long>(head + inserted.size()));
        // The new text is known: it becomes the current one.
        m_text = std::move(text);
        m_textCount = m_buffer->ChangeCount();
    }
    SetInsertionPoint(0);
    DiscardEdits();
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

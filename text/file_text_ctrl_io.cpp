// LoadFromFile, InsertFromFile and SaveToFile of FileTextCtrl: the file
// work is done by the text-file core, the control only takes and gives the
// text and keeps the document's name, type and saved flag.
#include <wx/statusbr.h>

#include "app/editor_frame.h"
#include "app/globals.h"
#include "app/messages.h"
#include "platform/message_box.h"
#include "platform/safe_writer.h"
#include "text/file_text_ctrl.h"
#include "text/text_file.h"

namespace {

void ShowStatus(const wxString& text) {
    if (!g_mainFrame) return;
    g_mainFrame->SetStatusText(text, 0);
    if (wxStatusBar* bar = g_mainFrame->GetStatusBar()) bar->Update();
}

std::string FilePath(const wxString& name) {
    const wxCharBuffer path = name.fn_str();
    return path.data() ? std::string(path.data()) : std::string();
}

wxString Title(const wxString& name) { return wxString::Format("Orvik - %s", name); }

}  // namespace

int FileTextCtrl::LoadFromFile(const wxString& name, bool toWindows) {
    if (name.empty()) return 0;
    ShowStatus(Utf8(kPleaseWait));
    int fileType = 0;
    std::string text;
    const int result = ReadTextFile(FilePath(name), toWindows, &fileType, &text);
    if (result == 1) {
        m_fileType = fileType;
        m_fileName = name;
        if (g_mainFrame) g_mainFrame->SetTitle(Title(name));
        m_saved = true;
        m_codePage = toWindows ? 737 : 928;
        {
            TextBuffer::OriginScope load(*m_buffer, EditOrigin::Load);
            SetCp1253Value(std::move(text));
        }
        if (m_savedCallback) m_savedCallback();
    }
    ShowStatus(wxString());
    return result;
}

int FileTextCtrl::InsertFromFile(const wxString& name, bool toWindows) {
    if (name.empty()) return 0;
    ShowStatus(Utf8(kPleaseWait));
    int fileType = m_fileType;
    std::string text;
    const int result = ReadTextFile(FilePath(name), toWindows, &fileType, &text);
    if (result == 1) {
        m_fileType = fileType;
        WriteCp1253Text(text);
    }
    ShowStatus(wxString());
    return result;
}

int FileTextCtrl::SaveToFile(const wxString& name, bool toDos) {
    if (name.empty()) return 0;
    ShowStatus(Utf8(kPleaseWait));
    int result = 1;
    const std::string text = GetDocumentText(&result);
    if (result == 1) {
        // The whole file is ready before the old one is touched; the writer
        // replaces it only when everything was written.
        switch (WriteFileSafely(FilePath(name), EncodeFileText(text, m_fileType, toDos), true)) {
        case SafeWriteStatus::Ok:
            break;
        case SafeWriteStatus::CannotCreate:
            result = -1;
            break;
        case SafeWriteStatus::WriteFailed:
            result = -2;
            break;
        }
    }
    if (result == 1) {
        m_fileName = name;
        if (g_mainFrame) g_mainFrame->SetTitle(Title(name));
        m_saved = true;
        if (m_savedCallback) m_savedCallback();
    }
    ShowStatus(wxString());
    return result;
}

// LoadFromFile, InsertFromFile and SaveToFile of FileTextCtrl: the file
// work is done by the text-file core, the control only takes and gives the
// text and keeps the document's name, type and saved flag.
#include <wx/statusbr.h>

#include <new>
#include <stdexcept>

#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/messages.h"
#include "platform/gui/file_name.h"
#include "platform/gui/message_box.h"
#include "platform/safe_writer.h"
#include "text/gui/file_text_ctrl.h"
#include "text/text_file.h"

namespace {

void ShowStatus(const wxString& text) {
    if (!g_mainFrame) return;
    g_mainFrame->SetStatusText(text, 0);
    if (wxStatusBar* bar = g_mainFrame->GetStatusBar()) bar->Update();
}

// The name's own bytes, whatever the locale.
std::string FilePath(const wxString& name) { return FileNameBytes(name); }

// Memory may run out while the control's copy of a large text is made: the
// file is then refused (-1) and the control stays as it was.
int TakeText(FileTextCtrl* control, std::string&& text, bool insert) {
    try {
        if (insert) {
            control->WriteCp1253Text(text);
        } else {
            TextBuffer::OriginScope load(control->Buffer(), EditOrigin::Load);
            control->SetCp1253Value(std::move(text));
        }
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
    return 1;
}

wxString Title(const wxString& name) { return "Orvik - " + DisplayFileName(name); }

// Reads the file into the control: the whole text, or at the selection when
// inserting. *fileType is the document's type before and, when the file was
// taken, the type read; *stamp (when given) the stamp of the file read.
int ReadIntoControl(FileTextCtrl* control, const wxString& name, bool toWindows, bool insert, int* fileType,
                    FileStamp* stamp) {
    // A file whose overwrite was interrupted gets its whole old content back first.
    FinishInterruptedWrite(FilePath(name));
    std::string text;
    int type = *fileType;
    int result = ReadTextFile(FilePath(name), toWindows, &type, &text, stamp);
    if (result == 1) result = TakeText(control, std::move(text), insert);
    if (result == 1) *fileType = type;
    return result;
}

}  // namespace

int FileTextCtrl::LoadFromFile(const wxString& name, bool toWindows) {
    if (name.empty()) return 0;
    ShowStatus(Utf8(kPleaseWait));
    int fileType = FILETYPE_UNDETERMINED;
    FileStamp stamp;
    const int result = ReadIntoControl(this, name, toWindows, false, &fileType, &stamp);
    if (result == 1) {
        m_fileType = fileType;
        m_codePage = toWindows ? 737 : 928;
        BecomeSavedFile(name, stamp);
    }
    ShowStatus(wxString());
    return result;
}

int FileTextCtrl::InsertFromFile(const wxString& name, bool toWindows) {
    if (name.empty()) return 0;
    ShowStatus(Utf8(kPleaseWait));
    const int result = ReadIntoControl(this, name, toWindows, true, &m_fileType, nullptr);
    ShowStatus(wxString());
    return result;
}

void FileTextCtrl::BecomeSavedFile(const wxString& name, const FileStamp& stamp) {
    m_fileName = name;
    m_stampedName = name;
    m_fileStamp = stamp;
    if (g_mainFrame) g_mainFrame->SetTitle(Title(name));
    m_saved = true;
    NotifySaved();
}

void FileTextCtrl::ForgetFileStamp() {
    m_stampedName = wxString();
    m_fileStamp = FileStamp();
}

bool FileTextCtrl::FileChangedOnDisk() const {
    if (m_fileName.empty() || m_fileName != m_stampedName) return false;
    return FileChangedSince(m_fileStamp, StampOfFile(FilePath(m_fileName)));
}

int FileTextCtrl::SaveToFile(const wxString& name, bool toDos) {
    if (name.empty()) return 0;
    ShowStatus(Utf8(kPleaseWait));
    int result = 1;
    const std::string* text = DocumentText();
    if (!text) {
        result = -3;
    } else {
        // The whole file is ready before the old one is touched; the writer
        // replaces it only when everything was written.
        switch (WriteFileSafely(FilePath(name), EncodeFileText(*text, m_fileType, toDos), true)) {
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
    if (result == 1) BecomeSavedFile(name, StampOfFile(FilePath(name)));
    ShowStatus(wxString());
    return result;
}

// The editor's one text control: holds the document and its state, shows the
// caret's page, line and column, and exchanges the whole text with the rest
// of the program as Windows Greek bytes (one byte per control position).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <wx/textctrl.h>

#include "platform/keyboard_layout.h"
#include "text/text_buffer.h"
#include "text/text_file.h"  // FileType

class UndoController;

class FileTextCtrl : public wxTextCtrl, private TextEditListener {
public:
    FileTextCtrl();
    FileTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                 const wxSize& size, long style);
    ~FileTextCtrl() override;

    // Every change of the text, with who made it.
    TextBuffer& Buffer() { return *m_buffer; }
    // Undo and redo of those changes.
    UndoController& History() { return *m_undo; }

    // The whole text in Windows Greek, LF line ends, for a command that
    // works on it: the one way to ask for it. nullptr when it cannot be had
    // (Greek layout unavailable): the user has then been warned already and
    // the command ends without doing anything (a search counts as a miss).
    // The text is CurrentText(): valid until the document changes.
    const std::string* DocumentText();
    // The keyboard layout of the whole-text exchange (DocumentText,
    // SetDocumentText); nullptr: the system's, which the control starts with.
    void UseKeyboardLayout(KeyboardLayout* layout);
    // Puts back only the part of the text that differs from the current
    // one, as an edit of the program's own (EditOrigin::Command); the caret
    // goes to the start. 1 done, -3 not done (the control is then unchanged).
    int SetDocumentText(const std::string& text);
    // The same, keeping `text` as the current text instead of a copy.
    int SetDocumentText(std::string&& text);

    // The whole text as Windows Greek bytes, fetched from the control once
    // per change of the document (Buffer().ChangeCount()) and kept until the
    // next: every whole-text reader goes through it. The reference is valid
    // until the document changes or the text is fetched again.
    const std::string& CurrentText() const;

    // File operations (result codes 1, 0, -1, -2, -3).
    int LoadFromFile(const wxString& name, bool toWindows);
    int InsertFromFile(const wxString& name, bool toWindows);
    int SaveToFile(const wxString& name, bool toDos);

    // The control's value as Windows Greek bytes, and back, without the
    // keyboard-layout exchange. Setting it is what wx's SetValue does,
    // straight into the buffer: the caret at the start, the control not
    // modified, the default style over the text. Writing is WriteText's: the
    // selection replaced, the caret after the new text, the modified flag
    // kept.
    std::string GetCp1253Value() const { return CurrentText(); }
    void SetCp1253Value(const std::string& text);
    // The same, releasing the bytes before the control copies the text.
    void SetCp1253Value(std::string&& text);
    void WriteCp1253Text(const std::string& text);

    void UpdatePositionFields();

    // True when the file the document's name leads to is no longer the one
    // it was read from or last saved to (changed, replaced or removed by
    // another program). False when nothing was recorded for that name.
    bool FileChangedOnDisk() const;
    // Forgets what was recorded (the document no longer has that file).
    void ForgetFileStamp();

    // Called whenever a load or a save has left the document saved, and by
    // NotifySaved (New: a document that is saved without a file).
    void SetSavedCallback(std::function<void()> callback) { m_savedCallback = std::move(callback); }
    void NotifySaved() {
        if (m_savedCallback) m_savedCallback();
    }

    int m_linesPerPage;
    int m_fileType;
    wxString m_fileName;
    bool m_saved;
    // The code page the document was read in: 737 (DOS Greek, converted)
    // or 928 (ISO 8859-7, bytes as they are); a new document counts as 737.
    int m_codePage;

private:
    // The document is now the file `name` (read or written, with its
    // stamp), and saved: the title says so and the saved callback runs.
    void BecomeSavedFile(const wxString& name, const FileStamp& stamp);

    // The file m_fileName led to when it was read or last saved, and the
    // name that stamp belongs to.
    FileStamp m_fileStamp;
    wxString m_stampedName;

    void OnLeftUp(wxMouseEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);
    void MarkChanged();
    void OnTextEdit(const TextEdit& edit) override;

    bool EnterGreekLayout();
    void LeaveGreekLayout();
    void AfterWholeText();
    void ApplyDefaultStyle(long from, long to);

    std::unique_ptr<TextBuffer> m_buffer;
    std::unique_ptr<UndoController> m_undo;  // listens to m_buffer: goes first
    KeyboardLayout* m_layout = &SystemKeyboardLayout();
    // The layout that was active before the Greek one, shared by both exchanges.
    KeyboardLayout::Handle m_previousLayout = 0;
    // CurrentText() and the change count it was fetched at.
    mutable std::string m_text;
    mutable std::uint64_t m_textCount = 0;
    mutable bool m_textValid = false;
    std::function<void()> m_savedCallback;

    wxDECLARE_DYNAMIC_CLASS(FileTextCtrl);
    wxDECLARE_EVENT_TABLE();
};

// The editor control's text buffer, seen from plain C++: what changed where
// and who changed it, and the text itself in Windows Greek. This is the one
// place that notices changes of the text, whatever made them: keys, the
// clipboard, drag and drop, the context menu, input methods or the program's
// own commands. Only text_buffer_gtk.cpp knows the toolkit underneath.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class wxTextCtrl;

// Who made an edit. Edits are the user's unless the program says otherwise
// with a TextBuffer::OriginScope around its own.
enum class EditOrigin {
    User,     // keys, clipboard, drag and drop, context menu, input methods, Insert File
    Command,  // a command of the program that edits the document (the replace commands)
    Load,     // the program replaced the whole document (start-up, New, Open): nothing to keep
    History,  // undo or redo putting back a recorded edit
};

struct TextEdit {
    enum class Kind { Insert, Delete };
    Kind kind;
    long position;     // control position of the first character inserted or removed
    long length;       // characters inserted or removed
    std::string text;  // those characters as Windows Greek bytes; empty for a Load
    EditOrigin origin;
};

class TextEditListener {
public:
    virtual ~TextEditListener() = default;
    // Called after the buffer has changed.
    virtual void OnTextEdit(const TextEdit& edit) = 0;
    // Around the edits of one thing the user did (a key, a paste, a drag, a
    // context-menu command); such pairs do not nest.
    virtual void OnUserActionBegin() {}
    virtual void OnUserActionEnd() {}
};

class TextBuffer {
public:
    // Watches the buffer of a multi-line control from now on.
    explicit TextBuffer(wxTextCtrl* control);
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    void AddListener(TextEditListener* listener);
    void RemoveListener(TextEditListener* listener);

    // Goes up by one with every insertion and removal, whoever made it: a
    // copy of the text fetched at one count is current while it stays.
    std::uint64_t ChangeCount() const { return m_changeCount; }

    // The origin given to edits made while it lives; scopes nest.
    class OriginScope {
    public:
        OriginScope(TextBuffer& buffer, EditOrigin origin);
        ~OriginScope();
        OriginScope(const OriginScope&) = delete;
        OriginScope& operator=(const OriginScope&) = delete;

    private:
        TextBuffer& m_buffer;
        EditOrigin m_previous;
    };
    EditOrigin Origin() const { return m_origin; }

    // The characters from `from` to `to` (control positions) as Windows
    // Greek bytes.
    std::string GetRange(long from, long to) const;

    // The whole text as Windows Greek bytes: one fetch of the buffer's
    // UTF-8, one pass to bytes. The second form reuses `out`'s storage.
    std::string GetText() const;
    void GetText(std::string& out) const;
    // The number of characters (control positions) in the text.
    long Length() const;

    // Replaces the whole text with these Windows Greek bytes (CR LF and a
    // lone CR become LF): one removal and one insertion, in one pass to
    // UTF-8. The caret is left at the end of the new text; the control's
    // owner puts it where it wants it. The second form, under a Load, hands
    // the text over a piece at a time (one removal, then one insertion per
    // megabyte), so that no whole UTF-8 copy exists beside the buffer's own,
    // and releases the bytes; otherwise it is the first.
    void SetText(std::string_view cp1253);
    void SetText(std::string&& cp1253);

    // Replaces the characters from `from` to `to` (control positions,
    // clamped to the text) with these Windows Greek bytes, CR LF and a
    // lone CR becoming LF: a removal (when the range is not empty), then an
    // insertion at `from` (when there is text). Each reaches the listeners
    // as usual. A caret inside the range or at `from` ends up after the new
    // text. A caller that already holds the text being removed passes it as
    // `removed` (exactly the characters from..to), so that it is not fetched
    // again for the listeners.
    void Replace(long from, long to, std::string_view cp1253, const std::string_view* removed = nullptr);

    // Called by the toolkit side only.
    struct Hooks;

private:
    void Notify(const TextEdit& edit);

    std::unique_ptr<Hooks> m_hooks;
    std::vector<TextEditListener*> m_listeners;
    std::uint64_t m_changeCount = 0;
    EditOrigin m_origin = EditOrigin::User;
    std::string m_pendingRemoval;  // the text of a removal under way
    // Set by SetText and Replace while they call GTK: the bytes of their own
    // insertion and removal, so that the hooks need not convert them back.
    const std::string_view* m_knownInsertion = nullptr;
    const std::string_view* m_knownRemoval = nullptr;
    friend struct Hooks;
};

// The file dialogs need one thing more from the toolkit: the chosen file's
// name as the file system's bytes. wx's GetPath turns GTK's name into text
// as UTF-8 and gives an empty text for a name that is not UTF-8.
class wxFileDialog;

// The path chosen in the dialog, byte for byte; empty when there is none.
std::string ChosenFileBytes(const wxFileDialog& dialog);

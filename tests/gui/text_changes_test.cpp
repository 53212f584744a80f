// Every change of the text reaches the program through the one change
// source, whatever made it: keys, the text's own context menu, drag and
// drop, the clipboard, text put in at the caret, the program's commands.
// The program's own loads are told apart and leave the document saved.
#include "tests/gui/harness.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/uiaction.h>

#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/ids.h"
#include "text/gui/file_text_ctrl.h"
#include "text/text_buffer.h"

namespace {

class RecordingListener : public TextEditListener {
public:
    void OnTextEdit(const TextEdit& edit) override { edits.push_back(edit); }
    void OnUserActionBegin() override { log += "("; }
    void OnUserActionEnd() override { log += ")"; }
    std::vector<TextEdit> edits;
    std::string log;
};

std::string Describe(const TextEdit& e) {
    static const char* const origins[] = {"user", "command", "load", "history"};
    return std::string(e.kind == TextEdit::Kind::Insert ? "+" : "-") + std::to_string(e.position) + ":" +
           std::to_string(e.length) + ":" + e.text + ":" + origins[static_cast<int>(e.origin)];
}

std::vector<std::string> Describe(const std::vector<TextEdit>& edits) {
    std::vector<std::string> out;
    for (const TextEdit& e : edits) out.push_back(Describe(e));
    return out;
}

// The centre of the character at `position`, in screen coordinates.
wxPoint ScreenPointOf(FileTextCtrl* text, long position) {
    const wxPoint corner = text->PositionToCoords(position);
    return text->ClientToScreen(corner + wxPoint(text->GetCharWidth() / 2, text->GetCharHeight() / 2));
}

}  // namespace

TEST_F(EditorTest, EditsArriveWithPositionTextAndOrigin) {
    StartEditor();
    RecordingListener rec;
    Text()->Buffer().AddListener(&rec);
    const std::string path = TempPath("doc.rep");
    WriteBytes(path, "ab\r\ncd\r\n");
    ASSERT_EQ(Text()->LoadFromFile(wxString::FromUTF8(path), true), 1);
    ASSERT_FALSE(rec.edits.empty());
    EXPECT_EQ(Describe(rec.edits.back()), "+0:6::load");  // a load carries no text
    EXPECT_TRUE(Text()->m_saved);

    rec.edits.clear();
    const std::uint64_t before = Text()->Buffer().ChangeCount();
    Text()->SetInsertionPoint(1);
    TypeText("x");
    Text()->SetSelection(3, 5);  // "\nc"
    PressKey(WXK_BACK);
    Text()->SetSelection(0, 1);
    Text()->WriteCp1253Text("\xE1\xE2");  // Greek alpha beta over the selection
    EXPECT_EQ(Describe(rec.edits), (std::vector<std::string>{"+1:1:x:user", "-3:2:\nc:user", "-0:1:a:user",
                                                             "+0:2:\xE1\xE2:user"}));
    EXPECT_EQ(Text()->Buffer().ChangeCount(), before + 4);
    EXPECT_EQ(rec.log.substr(0, 4), "()()");  // a key press, a Backspace: one user action each
    EXPECT_FALSE(Text()->m_saved);

    // The replace commands are the program's own edits of the document.
    rec.edits.clear();
    g_searchText = "d";
    g_replaceText = "D";
    Command(ID_REPLACE_NEXT);
    ASSERT_FALSE(rec.edits.empty());
    for (const TextEdit& e : rec.edits) EXPECT_EQ(e.origin, EditOrigin::Command) << Describe(e);

    // New is a load again: the document is saved and empty.
    rec.edits.clear();
    Text()->m_saved = true;
    Command(ID_FILE_NEW);
    EXPECT_EQ(Text()->GetValue(), "");
    ASSERT_FALSE(rec.edits.empty());
    EXPECT_EQ(Describe(rec.edits.back()).substr(0, 1), "-");
    EXPECT_EQ(rec.edits.back().origin, EditOrigin::Load);
    EXPECT_TRUE(Text()->m_saved);
    Text()->Buffer().RemoveListener(&rec);
}

TEST_F(EditorTest, ContextMenuDeleteAndDragAndDropCountAsChanges) {
    StartEditor();
    wxUIActionSimulator sim;

    // The text's own context menu, opened with the right button: its
    // fourth item removes the selection (Paste, the third, is live while
    // the clipboard holds text).
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("zzz"));
    wxTheClipboard->Close();
    Text()->SetValue("abc def");
    Text()->m_saved = true;
    FocusEditor();
    Text()->SetSelection(0, 4);
    sim.MouseMove(ScreenPointOf(Text(), 1));
    WaitFor([] { return false; }, 50);
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    WaitFor([] { return false; }, 300);
    for (int i = 0; i < 4; ++i) {
        sim.Char(WXK_DOWN);
        WaitFor([] { return false; }, 50);
    }
    sim.Char(WXK_RETURN);
    EXPECT_TRUE(WaitFor([&] { return Text()->GetValue() == "def"; }, 10000)) << Text()->GetValue();
    EXPECT_FALSE(Text()->m_saved);

    // A selection dragged with the mouse towards the end of the text moves it.
    Text()->SetValue("abc def");
    Text()->m_saved = true;
    Text()->SetSelection(0, 3);
    const wxPoint from = ScreenPointOf(Text(), 1);
    const wxPoint to = ScreenPointOf(Text(), 6) + wxPoint(Text()->GetCharWidth(), 0);
    sim.MouseMove(from);
    WaitFor([] { return false; }, 50);
    sim.MouseDown();
    for (int step = 1; step <= 10; ++step) {
        sim.MouseMove(from + (to - from) * step / 10);
        WaitFor([] { return false; }, 30);
    }
    sim.MouseUp();
    // Where exactly it lands depends on the font; it left the start.
    EXPECT_TRUE(WaitFor([&] {
        const wxString v = Text()->GetValue();
        return v.length() == 7 && !v.StartsWith("abc") && v.Contains("abc");
    }, 10000)) << Text()->GetValue();
    EXPECT_FALSE(Text()->m_saved);
}

TEST_F(EditorTest, PastedLineEndsBecomeTheDocumentsOwn) {
    StartEditor();
    const std::string path = TempPath("doc.rep");
    WriteBytes(path, "ab\r\n");
    ASSERT_EQ(Text()->LoadFromFile(wxString::FromUTF8(path), true), 1);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject("x\r\ny\rz\r\n"));
    wxTheClipboard->Close();
    Text()->SetInsertionPointEnd();
    PressKey('V', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return Text()->GetValue() == "ab\nx\ny\nz\n"; }, 10000)) << Text()->GetValue();
    EXPECT_FALSE(Text()->m_saved);
    Command(ID_FILE_SAVE);
    EXPECT_EQ(ReadBytes(path), "ab\r\nx\r\ny\r\nz\r\n");
}

// Undo and redo in the real editor: real keys (Ctrl-Z, Ctrl-Y,
// Ctrl-Shift-Z), the real clipboard and the real commands, checked on the
// bytes that a save writes.
#include "tests/gui/harness.h"

#include <cstdlib>
#include <functional>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/uiaction.h>

#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/ids.h"
#include "text/gui/file_text_ctrl.h"
#include "text/gui/undo_controller.h"

namespace {

// The document on disk (DOS Greek, CR LF) and in the control (Windows
// Greek, LF): "Α" is 0x80 in the file, 0xC1 in the control.
const char* const kFileBytes = "\x80" "bc def\r\nghi\r\n";
const char* const kText = "\xC1" "bc def\nghi\n";

// The bytes a save writes for a text of the control made of ASCII and "Α".
std::string SavedBytes(const std::string& text) {
    std::string bytes;
    for (char c : text) {
        if (c == '\n')
            bytes += "\r\n";
        else
            bytes += c == '\xC1' ? '\x80' : c;
    }
    return bytes;
}

wxPoint ScreenPointOf(FileTextCtrl* text, long position) {
    const wxPoint corner = text->PositionToCoords(position);
    return text->ClientToScreen(corner + wxPoint(text->GetCharWidth() / 2, text->GetCharHeight() / 2));
}

const char* const kAskBeforeNew =
    "Το τρέχον αρχείο δεν έχει σωθεί.\nΝα προχωρήσω στη δημιουργία άλλου αρχείου\n"
    "αδιαφορώντας που δεν έχει σωθεί το τρέχον ;";
const char* const kAskBeforeOpen =
    "Το τρέχον αρχείο δεν έχει σωθεί.\nΝα προχωρήσω στο άνοιγμα του άλλου αρχείου\n"
    "αδιαφορώντας που δεν έχει σωθεί το τρέχον ;";

}  // namespace

class UndoTest : public EditorTest {
protected:
    void Open() {
        m_path = TempPath("doc.rep");
        WriteBytes(m_path, kFileBytes);
        ASSERT_EQ(Text()->LoadFromFile(wxString::FromUTF8(m_path), true), 1);
    }
    std::string Value() const { return Text()->GetCp1253Value(); }
    void Save() {
        PressKey('S', wxMOD_CONTROL);
        EXPECT_TRUE(Text()->m_saved);
    }
    std::string m_path;
    // Drags the selection with the mouse to the character at `position`.
    void DragSelection(FileTextCtrl* text, long from, long position) {
        wxUIActionSimulator sim;
        const wxPoint start = ScreenPointOf(text, from);
        const wxPoint end = ScreenPointOf(text, position) + wxPoint(text->GetCharWidth(), 0);
        sim.MouseMove(start);
        WaitFor([] { return false; }, 50);
        sim.MouseDown();
        for (int step = 1; step <= 10; ++step) {
            sim.MouseMove(start + (end - start) * step / 10);
            WaitFor([] { return false; }, 30);
        }
        sim.MouseUp();
    }
};

// Each edit, then undo, save, redo, save: the file holds the text before
// the edit, then the text after it.
TEST_F(UndoTest, EveryKindOfEditIsUndoneAndRedoneAsOneStep) {
    StartEditor();
    const std::string inserted = TempPath("part.txt");
    WriteBytes(inserted, "X\r\nY\r\n");
    struct Case {
        const char* name;
        std::function<void()> edit;
        std::string after;      // empty: a move of "bc" whose place depends on the font
        long undoFrom, undoTo;  // the selection (or caret) after undo
    };
    const Case cases[] = {
        {"typing", [&] { Text()->SetInsertionPoint(3); TypeText("xy"); }, "\xC1" "bcxy def\nghi\n", 3, 3},
        {"typing over a selection", [&] { Text()->SetSelection(4, 7); TypeText("Q"); }, "\xC1" "bc Q\nghi\n", 4, 7},
        {"Enter", [&] { Text()->SetInsertionPoint(2); PressKey(WXK_RETURN); }, "\xC1" "b\nc def\nghi\n", 2, 2},
        {"Backspace", [&] { Text()->SetInsertionPoint(6);
                            PressKey(WXK_BACK); PressKey(WXK_BACK); }, "\xC1" "bc f\nghi\n", 6, 6},
        {"Delete", [&] { Text()->SetInsertionPoint(0); PressKey(WXK_DELETE); }, "bc def\nghi\n", 0, 0},
        {"cut", [&] { Text()->SetSelection(2, 9); PressKey('X', wxMOD_CONTROL); }, "\xC1" "bhi\n", 2, 9},
        {"paste", [&] {
             SetClipboardText("pasted");
             Text()->SetInsertionPoint(11);
             PressKey('V', wxMOD_CONTROL);
             WaitFor([&] { return Text()->GetLastPosition() > 11; }, 3000);
         }, "\xC1" "bc def\nghipasted\n", 11, 11},
        {"paste over a selection", [&] {
             SetClipboardText("P");
             Text()->SetSelection(1, 3);
             PressKey('V', wxMOD_CONTROL);
             WaitFor([&] { return Text()->GetLastPosition() == 9; }, 3000);
         }, "\xC1" "P def\nghi\n", 1, 3},
        {"drag", [&] {
             FocusEditor();
             Text()->SetSelection(1, 3);
             DragSelection(Text(), 2, 6);
             WaitFor([&] { return Value().substr(0, 3) != "\xC1" "bc"; }, 3000);
         }, "", 1, 3},
        {"insert file", [&] {
             Text()->SetSelection(1, 2);
             wxTEST_DIALOG(Command(ID_FILE_INSERT), ExpectFileDialog(inserted));
         }, "\xC1" "X\nY\nc def\nghi\n", 1, 2},
        {"replace", [&] {
             g_searchText = "g";
             Text()->SetInsertionPoint(5);
             wxTEST_DIALOG(Command(ID_REPLACE), ExpectTextEntry("GG", wxID_OK));
         }, "\xC1" "bc def\nGGhi\n", 5, 5},
        {"next replacement", [&] {
             g_searchText = "c";
             g_replaceText = "-";
             Text()->SetInsertionPoint(8);
             Command(ID_REPLACE_NEXT);
         }, "\xC1" "b- def\nghi\n", 8, 8},
        {"replace all", [&] {
             g_searchText = "h";
             Text()->SetInsertionPoint(4);
             wxTEST_DIALOG(Command(ID_REPLACE_ALL), ExpectTextEntry("hh", wxID_OK));
         }, "\xC1" "bc def\nghhi\n", 4, 4},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        c.edit();
        const std::string after = Value();
        if (c.after.empty()) {
            ASSERT_EQ(after.size(), std::string(kText).size()) << after;
            ASSERT_NE(after.find("bc"), 1u) << after;
        } else {
            ASSERT_EQ(after, c.after);
        }
        EXPECT_FALSE(Text()->m_saved);
        Save();
        ASSERT_EQ(ReadBytes(m_path), SavedBytes(after));

        PressKey('Z', wxMOD_CONTROL);
        EXPECT_EQ(Value(), kText);
        EXPECT_FALSE(Text()->m_saved);  // an undo is a change, even back to a saved text
        long from = -1, to = -1;
        Text()->GetSelection(&from, &to);
        EXPECT_EQ(from, c.undoFrom);
        EXPECT_EQ(to, c.undoTo);
        // The history starts at the load: nothing more to undo.
        PressKey('Z', wxMOD_CONTROL);
        EXPECT_EQ(Value(), kText);
        Save();
        EXPECT_EQ(ReadBytes(m_path), kFileBytes);

        // Both redo keys, in turn.
        if (n++ % 2)
            PressKey('Y', wxMOD_CONTROL);
        else
            PressKey('Z', wxMOD_CONTROL | wxMOD_SHIFT);
        EXPECT_EQ(Value(), after);
        EXPECT_FALSE(Text()->m_saved);
        PressKey('Y', wxMOD_CONTROL);  // nothing more to redo
        EXPECT_EQ(Value(), after);
        Save();
        EXPECT_EQ(ReadBytes(m_path), SavedBytes(after));
    }
}

// Typed words are steps in the real editor too; an undo then a new edit
// drops the steps that could be redone.
TEST_F(UndoTest, TypingIsUndoneAWordAtATime) {
    StartEditor();
    TypeText("one two three");
    PressKey('Z', wxMOD_CONTROL);
    EXPECT_EQ(Value(), "one two ");
    EXPECT_EQ(Text()->GetInsertionPoint(), 8);
    PressKey('Z', wxMOD_CONTROL);
    EXPECT_EQ(Value(), "one ");
    PressKey('Y', wxMOD_CONTROL);
    EXPECT_EQ(Value(), "one two ");
    EXPECT_EQ(Text()->GetInsertionPoint(), 8);
    TypeText("x");
    PressKey('Y', wxMOD_CONTROL);
    EXPECT_EQ(Value(), "one two x");
    PressKey('Z', wxMOD_CONTROL);
    PressKey('Z', wxMOD_CONTROL);
    PressKey('Z', wxMOD_CONTROL);
    EXPECT_EQ(Value(), "");
    EXPECT_FALSE(Text()->History().Steps().CanUndo());
}

// New, Open and Open CP 928 start an empty history; a save keeps it. After
// an undo the questions before New and Open are asked as for any change.
TEST_F(UndoTest, NewAndOpenClearTheHistoryASaveDoesNot) {
    StartEditor();
    Open();
    const std::string other = TempPath("other.txt");
    WriteBytes(other, "zz\r\n");
    const struct {
        const char* name;
        std::function<void()> command;
        std::string text;
    } cases[] = {
        {"New", [&] { wxTEST_DIALOG(Command(ID_FILE_NEW), ExpectMessage(wxID_YES, kAskBeforeNew)); }, ""},
        {"Open", [&] {
             wxTEST_DIALOG(Command(ID_FILE_OPEN), ExpectMessage(wxID_YES, kAskBeforeOpen), ExpectFileDialog(other));
         }, "zz\n"},
        {"Open CP 928", [&] {
             wxTEST_DIALOG(Command(ID_FILE_OPEN_ISO), ExpectMessage(wxID_YES, kAskBeforeOpen),
                           ExpectFileDialog(other));
         }, "zz\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        Text()->SetInsertionPoint(0);
        TypeText("new ");
        Save();
        EXPECT_EQ(ReadBytes(m_path), SavedBytes(std::string("new ") + kText));
        PressKey('Z', wxMOD_CONTROL);  // the save kept the step
        EXPECT_EQ(Value(), kText);
        EXPECT_FALSE(Text()->m_saved);
        // Back at the saved text and still a change: the question comes.
        c.command();
        EXPECT_EQ(Value(), c.text);
        EXPECT_TRUE(Text()->m_saved);
        PressKey('Z', wxMOD_CONTROL);
        PressKey('Y', wxMOD_CONTROL);
        EXPECT_EQ(Value(), c.text);
        EXPECT_TRUE(Text()->m_saved);
        EXPECT_FALSE(Text()->History().Steps().CanUndo());
        EXPECT_FALSE(Text()->History().Steps().CanRedo());
    }
}

// Greek typists keep the Greek keyboard group active: Ctrl-Z there is
// Ctrl-zeta, Ctrl-Y Ctrl-upsilon.
TEST_F(UndoTest, KeysWorkWithTheGreekKeyboardGroupActive) {
    if (std::system("command -v setxkbmap >/dev/null 2>&1") != 0) GTEST_SKIP() << "setxkbmap is not installed";
    ASSERT_EQ(std::system("setxkbmap -layout us,gr -option grp:caps_toggle"), 0);
    StartEditor();
    PressKey(WXK_CAPITAL);  // to the Greek group
    TypeText("abc");
    ASSERT_EQ(Text()->GetValue().utf8_string(), "αβψ");
    PressKey('Z', wxMOD_CONTROL);
    EXPECT_EQ(Text()->GetValue().utf8_string(), "");
    PressKey('Y', wxMOD_CONTROL);
    EXPECT_EQ(Text()->GetValue().utf8_string(), "αβψ");
    PressKey('Z', wxMOD_CONTROL);
    PressKey('Z', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(Text()->GetValue().utf8_string(), "αβψ");
    EXPECT_FALSE(Text()->m_saved);
}

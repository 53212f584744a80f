// The editor control with real keys and clicks: what counts as a change,
// which keys the menu accelerators take, the page/line/column fields, the
// keyboard-layout exchange and the byte <-> character boundary.
#include "tests/gui/harness.h"
#include "tests/support/keyboard_layout.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/ids.h"
#include "platform/keyboard_layout.h"
#include "platform/gui/message_box.h"
#include "text/cp1253_unicode.h"
#include "text/gui/file_text_ctrl.h"

namespace {

const char* const kGreeting = "Χαίρετε...";

}  // namespace

TEST_F(EditorTest, KeysThatReachTheControlMarkTheDocumentChanged) {
    StartEditor();
    struct Case {
        int key;
        const char* name;
    };
    const Case cases[] = {
        {'A', "letter"},        {'7', "digit"},          {WXK_SPACE, "space"},    {WXK_RETURN, "Enter"},
        {WXK_BACK, "Backspace"}, {WXK_TAB, "Tab"},        {WXK_LEFT, "Left"},      {WXK_RIGHT, "Right"},
        {WXK_UP, "Up"},         {WXK_DOWN, "Down"},      {WXK_HOME, "Home"},      {WXK_END, "End"},
        {WXK_PAGEUP, "PageUp"}, {WXK_PAGEDOWN, "PageDown"}, {WXK_DELETE, "Delete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text()->SetValue("abc\ndef");
        Text()->SetInsertionPoint(5);
        Text()->m_saved = true;
        m_frame->SetStatusText(Utf8(kGreeting), 0);
        PressKey(c.key);
        EXPECT_FALSE(Text()->m_saved);
        EXPECT_EQ(StatusText(0), "");
    }
}

TEST_F(EditorTest, AcceleratorsRunTheirCommandAndNeverReachTheControl) {
    StartEditor();
    CommandRecorder commands(m_frame, ID_FILE_NEW, ID_EDIT_REDO);
    struct Case {
        int key, modifiers, id;
    };
    const Case cases[] = {
        {'N', wxMOD_CONTROL, ID_FILE_NEW},    {'O', wxMOD_CONTROL, ID_FILE_OPEN},
        {'S', wxMOD_CONTROL, ID_FILE_SAVE},   {'P', wxMOD_CONTROL, ID_FILE_PRINT},
        {'Q', wxMOD_CONTROL, ID_FILE_EXIT},   {'C', wxMOD_CONTROL, ID_EDIT_COPY},
        {'X', wxMOD_CONTROL, ID_EDIT_CUT},    {'V', wxMOD_CONTROL, ID_EDIT_PASTE},
        {WXK_F3, 0, ID_FIND},                 {WXK_F4, 0, ID_FIND_NEXT},
        {WXK_F5, 0, ID_REPLACE},              {WXK_F6, 0, ID_REPLACE_NEXT},
        {WXK_F7, 0, ID_REPLACE_ALL},          {WXK_F2, 0, ID_HELP_MANUAL},
        {WXK_F1, 0, ID_HELP_ABOUT},           {'Z', wxMOD_CONTROL, ID_EDIT_UNDO},
        {'Y', wxMOD_CONTROL, ID_EDIT_REDO},   {'Z', wxMOD_CONTROL | wxMOD_SHIFT, ID_EDIT_REDO},
    };
    SetClipboardText("pasted");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Text()->SetValue("hello world");
        Text()->SetSelection(0, 5);
        Text()->m_saved = true;
        m_frame->SetStatusText(Utf8(kGreeting), 0);
        commands.ids.clear();
        PressKey(c.key, c.modifiers);
        EXPECT_EQ(commands.ids, std::vector<int>{c.id});  // once, through the command table
        EXPECT_TRUE(Text()->m_saved);
        EXPECT_EQ(StatusText(0).utf8_string(), kGreeting);
        EXPECT_EQ(Text()->GetValue(), "hello world");  // GTK's own cut/paste did not run
    }
    // Keys outside the table are the control's: Ctrl-A is not an accelerator.
    commands.ids.clear();
    PressKey('A', wxMOD_CONTROL);
    EXPECT_TRUE(commands.ids.empty());
}

TEST_F(EditorTest, ClipboardKeysRunCopyCutAndPaste) {
    StartEditor();
    Text()->SetValue("hello world");
    Text()->m_saved = true;
    SetClipboardText("before");

    Text()->SetInsertionPoint(3);  // no selection: nothing to copy or cut
    PressKey('C', wxMOD_CONTROL);
    PressKey('X', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(Text()->GetValue(), "hello world");
    EXPECT_TRUE(Text()->m_saved);

    Text()->SetSelection(6, 11);
    PressKey('C', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), "world");
    EXPECT_EQ(Text()->GetValue(), "hello world");
    EXPECT_TRUE(Text()->m_saved);  // a copy changes nothing

    // A cut or a paste changes the text: the document counts as changed.
    Text()->SetSelection(0, 6);
    PressKey('X', wxMOD_CONTROL);
    EXPECT_EQ(ClipboardText(), "hello ");
    EXPECT_EQ(Text()->GetValue(), "world");
    EXPECT_FALSE(Text()->m_saved);

    Text()->m_saved = true;
    Text()->SetInsertionPointEnd();
    PressKey('V', wxMOD_CONTROL);
    EXPECT_TRUE(WaitFor([&] { return Text()->GetValue() == "worldhello "; }, 3000)) << Text()->GetValue();
    // Pasted once: a second paste would have asked the clipboard during the
    // key press, so its answer comes before the answer to this later request.
    const std::uint64_t changes = Text()->Buffer().ChangeCount();
    EXPECT_EQ(ClipboardText(), "hello ");
    Yield();
    EXPECT_EQ(Text()->Buffer().ChangeCount(), changes);
    EXPECT_EQ(Text()->GetValue(), "worldhello ");
    EXPECT_FALSE(Text()->m_saved);
}

TEST_F(EditorTest, KeyReleaseShowsPageLineAndColumn) {
    StartEditor();
    std::string lines66, lines67;
    for (int i = 0; i < 65; ++i) lines66 += "\n";
    lines67 = lines66 + "\n";
    const std::string wide(1233, 'x');
    struct Case {
        const char* name;
        std::string text;
        long caret;
        int perPage;
        const char *page, *line, *column;
    };
    const Case cases[] = {
        {"empty", "", 0, 66, "Σελ.: 1 / 1", "Γρ.: 1 / 1", "Στ.:  1"},
        {"66 lines, last", lines66, 65, 66, "Σελ.: 1 / 1", "Γρ.: 66 / 66", "Στ.:  1"},
        {"67 lines, last", lines67, 66, 66, "Σελ.: 2 / 2", "Γρ.: 67 / 67", "Στ.:  1"},
        {"67 lines, line 66", lines67, 65, 66, "Σελ.: 1 / 2", "Γρ.: 66 / 67", "Στ.:  1"},
        {"column 5", "abcd\nefgh", 4, 66, "Σελ.: 1 / 1", "Γρ.: 1 / 2", "Στ.:  5"},
        {"Greek column", Cp1253("αβγ\nδ"), 8, 66, "Σελ.: 1 / 1", "Γρ.: 2 / 2", "Στ.:  2"},
        {"four-digit column", "\n" + wide, 1234, 66, "Σελ.: 1 / 1", "Γρ.: 2 / 2", "Στ.:1234"},
        {"page length 10", lines67, 20, 10, "Σελ.: 3 / 7", "Γρ.: 21 / 67", "Στ.:  1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text()->SetCp1253Value(c.text);
        Text()->m_linesPerPage = c.perPage;
        Text()->SetInsertionPoint(c.caret);
        for (int field = 1; field <= 3; ++field) m_frame->SetStatusText("", field);
        PressKey(WXK_ESCAPE);  // a key that moves nothing
        EXPECT_EQ(StatusText(1).utf8_string(), c.page);
        EXPECT_EQ(StatusText(2).utf8_string(), c.line);
        EXPECT_EQ(StatusText(3).utf8_string(), c.column);
    }
}

TEST_F(EditorTest, LeftButtonReleaseShowsTheCaretOtherButtonsDoNot) {
    StartEditor();
    Text()->SetValue("first line\nsecond line\nthird");
    ClickAt(14);  // "sec|ond"
    EXPECT_EQ(StatusText(2).utf8_string(), "Γρ.: 2 / 3");
    EXPECT_EQ(StatusText(3).utf8_string(), "Στ.:  4");

    // GTK's context menu takes the real right-button release; the control's
    // own answer to one is what matters here.
    for (int field = 1; field <= 3; ++field) m_frame->SetStatusText("", field);
    wxMouseEvent rightUp(wxEVT_RIGHT_UP);
    rightUp.SetEventObject(Text());
    Text()->ProcessWindowEvent(rightUp);
    EXPECT_EQ(StatusText(2), "");
    EXPECT_EQ(StatusText(3), "");
}

TEST_F(EditorTest, MiddleButtonPasteCountsAsAChange) {
    StartEditor();
    Text()->SetValue("abc");
    Text()->m_saved = true;
    Text()->SetSelection(0, 2);  // the primary selection
    ClickAt(3, wxMOUSE_BTN_MIDDLE);
    EXPECT_TRUE(WaitFor([&] { return Text()->GetValue() == "abcab"; }, 10000)) << Text()->GetValue();
    EXPECT_FALSE(Text()->m_saved);
}

TEST_F(EditorTest, WholeTextExchangeUnderTheGreekKeyboardLayout) {
    StartEditor();
    using Calls = std::vector<std::string>;
    struct Case {
        const char* name;
        bool option, available;
        Calls calls;  // for one exchange
    };
    const Case cases[] = {
        {"option off: layout untouched", false, false, {}},
        {"option on", true, true, {"active", "greek", "activate 7"}},
        {"option on, no Greek layout", true, false, {"active", "greek"}},
    };
    const std::string greek = Cp1253("Καλημέρα\nκόσμε");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInLayout layout(c.available ? StandInLayout::kAlways : 0);
        Text()->UseKeyboardLayout(&layout);
        g_languageSwitch = c.option;
        Text()->SetCp1253Value("before");
        const bool fails = c.option && !c.available;
        auto warning = [] {
            return ExpectMessage(wxID_OK, "Δεν έχει φορτωθεί ελληνική διάταξη πληκτρολογίου", "ΠΡΟΒΛΗΜΑ",
                                 [](wxMessageDialog* box) { EXPECT_TRUE(box->GetMessageDialogStyle() & wxOK); });
        };

        const std::string* got = nullptr;
        if (fails) {
            wxTEST_DIALOG(got = Text()->DocumentText(), warning());
            EXPECT_EQ(got, nullptr);
        } else {
            got = Text()->DocumentText();
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(*got, "before");
        }
        EXPECT_EQ(layout.calls, c.calls);

        layout.calls.clear();
        int result = 0;
        if (fails) {
            wxTEST_DIALOG(result = Text()->SetDocumentText(greek), warning());
            EXPECT_EQ(result, -3);
            EXPECT_EQ(Text()->GetValue(), "before");
        } else {
            result = Text()->SetDocumentText(greek);
            EXPECT_EQ(result, 1);
            EXPECT_EQ(Text()->GetValue().utf8_string(), "Καλημέρα\nκόσμε");
        }
        EXPECT_EQ(layout.calls, c.calls);
        Text()->UseKeyboardLayout(nullptr);
    }
}

TEST_F(EditorTest, EveryByteCrossesTheControlBoundaryAsOnePosition) {
    StartEditor();
    // Every byte but CR, which the document never holds (see below).
    std::string all;
    for (int b = 0; b < 256; ++b)
        if (b != '\r') all.push_back(static_cast<char>(b));
    all += "\n" + Cp1253("Ωμέγα");
    ASSERT_EQ(Text()->SetDocumentText(all), 1);
    EXPECT_EQ(Text()->GetLastPosition(), static_cast<long>(all.size()));  // NUL and undefined bytes included
    ASSERT_NE(Text()->DocumentText(), nullptr);
    EXPECT_EQ(*Text()->DocumentText(), all);
    EXPECT_EQ(Text()->GetCp1253Value(), all);
    // The byte offset of a character is its position in the control.
    const long omega = static_cast<long>(all.size()) - 5;
    Text()->SetSelection(omega, omega + 1);
    EXPECT_EQ(Text()->GetStringSelection().utf8_string(), "Ω");

    // Inserted through the loader's path, piece by piece.
    Text()->SetCp1253Value(std::string("a\0b", 3));
    Text()->SetInsertionPointEnd();
    Text()->WriteCp1253Text(std::string("\x81\xff", 2));
    EXPECT_EQ(Text()->GetCp1253Value(), std::string("a\0b\x81\xff", 5));

    // CR LF and a lone CR become one line end each, whatever brings them.
    Text()->SetCp1253Value("a\r\nb\rc");
    Text()->SetInsertionPointEnd();
    Text()->WriteCp1253Text("\r\n");
    EXPECT_EQ(Text()->GetCp1253Value(), "a\nb\nc\n");
}

// The control's text goes to and from GTK's buffer directly as UTF-8. wx's
// own SetValue and GetValue, with the character table, are the reference:
// every byte value, also next to the places where the converters change
// from eight ASCII bytes at a time to one character at a time, and long
// Greek text.
TEST_F(EditorTest, DirectExchangeMatchesTheControlsOwnForEveryByte) {
    StartEditor();
    std::vector<std::pair<std::string, std::string>> cases;  // name, bytes
    for (int b = 0; b < 256; ++b) {
        if (b == '\r') continue;  // never in the document
        std::string text(26, 'a');
        for (std::size_t at : {0, 7, 8, 15, 16, 25}) text[at] = static_cast<char>(b);
        cases.emplace_back("byte " + std::to_string(b), text);
    }
    std::string greek;
    while (greek.size() < 100000) greek += Cp1253("Ένα κείμενο με ελληνικά, Latin 123 €\n") + std::string(1, '\0');
    cases.emplace_back("long Greek text", greek);
    cases.emplace_back("empty", "");
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const wxString reference(Cp1253ToWide(bytes));
        Text()->SetCp1253Value(bytes);
        ASSERT_EQ(Text()->GetLastPosition(), static_cast<long>(bytes.size()));
        ASSERT_TRUE(Text()->GetValue() == reference);
        ASSERT_EQ(Text()->GetCp1253Value(), bytes);
        Text()->SetValue(wxString());
        Text()->SetValue(reference);
        ASSERT_EQ(Text()->GetCp1253Value(), bytes);
        // The loader's form, which gives its bytes away.
        {
            TextBuffer::OriginScope load(Text()->Buffer(), EditOrigin::Load);
            Text()->SetCp1253Value(std::string(bytes));
        }
        ASSERT_TRUE(Text()->GetValue() == reference);
    }
}

// What wx's SetValue and WriteText left behind, the direct exchange leaves
// too: after a whole new text the caret at the start and the control not
// modified, with a text-changed event; after a write the selection
// replaced, the caret after the new text and the modified flag as it was.
TEST_F(EditorTest, DirectExchangeKeepsTheControlsState) {
    StartEditor();
    int events = 0;
    Text()->Bind(wxEVT_TEXT, [&](wxCommandEvent& e) {
        ++events;
        e.Skip();
    });
    Text()->SetValue("some text before");
    Text()->SetInsertionPoint(9);
    Text()->MarkDirty();
    events = 0;
    Text()->SetCp1253Value(Cp1253("νέο κείμενο\nδεύτερη γραμμή"));
    EXPECT_EQ(Text()->GetInsertionPoint(), 0);
    EXPECT_FALSE(Text()->IsModified());
    EXPECT_GE(events, 1);
    EXPECT_EQ(Text()->GetNumberOfLines(), 2);
    long from = -1, to = -1;
    Text()->GetSelection(&from, &to);
    EXPECT_EQ(from, to);

    for (bool modified : {false, true}) {
        SCOPED_TRACE(modified);
        Text()->SetCp1253Value("abcdef");
        if (modified) Text()->MarkDirty();
        Text()->SetSelection(1, 3);
        Text()->WriteCp1253Text(Cp1253("ΧΨ\r\nω"));
        EXPECT_EQ(Text()->GetCp1253Value(), Cp1253("aΧΨ\nωdef"));
        EXPECT_EQ(Text()->GetInsertionPoint(), 5);
        Text()->GetSelection(&from, &to);
        EXPECT_EQ(from, to);
        EXPECT_EQ(Text()->IsModified(), modified);
    }

    // The commands' put-back changes only what differs, as one edit of the
    // program's own, and leaves the caret at the start as before.
    struct Recorder : TextEditListener {
        std::vector<TextEdit> edits;
        void OnTextEdit(const TextEdit& edit) override { edits.push_back(edit); }
    } recorder;
    Text()->SetCp1253Value(Cp1253("αβγ δεζ ηθι"));
    Text()->SetInsertionPoint(6);
    Text()->Buffer().AddListener(&recorder);
    ASSERT_EQ(Text()->SetDocumentText(Cp1253("αβγ ΧΧ ηθι")), 1);
    Text()->Buffer().RemoveListener(&recorder);
    EXPECT_EQ(Text()->GetValue().utf8_string(), "αβγ ΧΧ ηθι");
    EXPECT_EQ(Text()->GetInsertionPoint(), 0);
    ASSERT_EQ(recorder.edits.size(), 2u);
    EXPECT_EQ(recorder.edits[0].kind, TextEdit::Kind::Delete);
    EXPECT_EQ(recorder.edits[0].position, 4);
    EXPECT_EQ(recorder.edits[0].text, Cp1253("δεζ"));
    EXPECT_EQ(recorder.edits[0].origin, EditOrigin::Command);
    EXPECT_EQ(recorder.edits[1].kind, TextEdit::Kind::Insert);
    EXPECT_EQ(recorder.edits[1].position, 4);
    EXPECT_EQ(recorder.edits[1].length, 2);
    EXPECT_EQ(recorder.edits[1].text, Cp1253("ΧΧ"));
    EXPECT_EQ(recorder.edits[1].origin, EditOrigin::Command);
}

// The whole text is fetched once per change and kept: whatever changes the
// document (keys, the clipboard, the replace commands, the program's own
// writes) makes the next reader fetch it again. wx's GetValue is the
// reference each time.
TEST_F(EditorTest, FetchedTextFollowsEveryKindOfEdit) {
    StartEditor();
    auto current = [&] { return Text()->CurrentText(); };
    auto reference = [&] { return WideToCp1253(Text()->GetValue().ToStdWstring()); };
    Text()->SetCp1253Value("abc def");
    ASSERT_EQ(current(), "abc def");
    // Unchanged: the same copy, not a new fetch.
    const std::uint64_t count = Text()->Buffer().ChangeCount();
    const char* const kept = Text()->CurrentText().data();
    EXPECT_EQ(Text()->CurrentText().data(), kept);
    EXPECT_EQ(Text()->Buffer().ChangeCount(), count);

    struct Step {
        const char* name;
        std::function<void()> edit;
        std::string expected;
    };
    const Step steps[] = {
        {"typing", [&] { Text()->SetInsertionPoint(3); TypeText("x"); }, "abcx def"},
        {"Backspace", [&] { PressKey(WXK_BACK); }, "abc def"},
        {"Delete", [&] { Text()->SetInsertionPoint(0); PressKey(WXK_DELETE); }, "bc def"},
        {"cut", [&] { Text()->SetSelection(0, 3); PressKey('X', wxMOD_CONTROL); }, "def"},
        {"paste",
         [&] {
             Text()->SetInsertionPointEnd();
             PressKey('V', wxMOD_CONTROL);
             WaitFor([&] { return Text()->GetLastPosition() == 6; }, 3000);
         },
         "defbc "},
        {"Replace next",
         [&] {
             g_searchText = "bc";
             g_replaceText = Cp1253("ΩΩΩ");
             Command(ID_REPLACE_NEXT);
         },
         Cp1253("defΩΩΩ ")},
        {"the program's write", [&] { Text()->SetInsertionPoint(0); Text()->WriteCp1253Text("\x81"); },
         "\x81" + Cp1253("defΩΩΩ ")},
        {"wx's Remove", [&] { Text()->Remove(0, 1); }, Cp1253("defΩΩΩ ")},
        {"a load",
         [&] {
             TextBuffer::OriginScope load(Text()->Buffer(), EditOrigin::Load);
             Text()->SetCp1253Value(std::string("new"));
         },
         "new"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        (void)current();  // fetched before the edit
        step.edit();
        EXPECT_EQ(current(), step.expected);
        EXPECT_EQ(current(), reference());
        ASSERT_NE(Text()->DocumentText(), nullptr);
        EXPECT_EQ(*Text()->DocumentText(), step.expected);
    }
}

TEST_F(EditorTest, CharactersOutsideWindowsGreekComeBackAsOneQuestionMark) {
    StartEditor();
    Text()->SetValue("");
    // As a paste would bring them: an emoji (outside the BMP) and a CJK character.
    Text()->WriteText(wxString::FromUTF8("a\xF0\x9F\x98\x80" "b\xE4\xB8\xAD\nc"));
    ASSERT_NE(Text()->DocumentText(), nullptr);
    const std::string text = *Text()->DocumentText();
    EXPECT_EQ(text, "a?b?\nc");
    ASSERT_EQ(Text()->GetLastPosition(), static_cast<long>(text.size()));
    const long c = static_cast<long>(text.find('c'));
    Text()->SetSelection(c, c + 1);
    EXPECT_EQ(Text()->GetStringSelection(), "c");
    long x = -1, y = -1;
    ASSERT_TRUE(Text()->PositionToXY(c, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1);
}

// Greek typists keep the Greek keyboard group active: the accelerators are
// the same physical keys there, and typing still counts as a change.
TEST_F(EditorTest, AcceleratorsWorkWithTheGreekKeyboardGroupActive) {
    if (std::system("command -v setxkbmap >/dev/null 2>&1") != 0) GTEST_SKIP() << "setxkbmap is not installed";
    // Our own display: Latin first, Greek second, Caps Lock switches.
    ASSERT_EQ(std::system("setxkbmap -layout us,gr -option grp:caps_toggle"), 0);
    // The display outlives the test when several run in one process: the
    // tests after this one type Latin letters with the display's own layout.
    struct RestoreLayout {
        ~RestoreLayout() { EXPECT_EQ(std::system("setxkbmap -layout us -option ''"), 0); }
    } restore;
    StartEditor();
    PressKey(WXK_CAPITAL);  // to the Greek group
    Text()->SetValue("");
    Text()->m_saved = true;
    TypeText("abc");
    EXPECT_EQ(Text()->GetValue().utf8_string(), "αβψ");
    EXPECT_FALSE(Text()->m_saved);

    CommandRecorder commands(m_frame, ID_FILE_NEW, ID_EDIT_REDO);
    const struct {
        int key, id;
    } cases[] = {{'S', ID_FILE_SAVE}, {'C', ID_EDIT_COPY}, {'V', ID_EDIT_PASTE}, {'Q', ID_FILE_EXIT},
                 {'Z', ID_EDIT_UNDO},  {'Y', ID_EDIT_REDO}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Text()->m_saved = true;
        commands.ids.clear();
        PressKey(c.key, wxMOD_CONTROL);
        EXPECT_EQ(commands.ids, std::vector<int>{c.id});
        EXPECT_TRUE(Text()->m_saved);
        EXPECT_EQ(Text()->GetValue().utf8_string(), "αβψ");
    }
}

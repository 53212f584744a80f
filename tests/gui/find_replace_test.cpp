#include "tests/gui/harness.h"
#include "tests/support/keyboard_layout.h"

#include <wx/stattext.h>

#include "app/gui/editor_frame.h"
#include "app/gui/globals.h"
#include "app/ids.h"
#include "platform/keyboard_layout.h"
#include "text/cp1253_unicode.h"
#include "text/gui/file_text_ctrl.h"

namespace {

const char* const kFindPrompt = "Δηλώστε τη σειρά των χαρακτήρων που θέλετε να\nεντοπίσει το πρόγραμμα.\n";
const char* const kReplacePrompt =
    "Δηλώστε τη σειρά χαρακτήρων που θα αντικαταστήσει τη σειρά:\n\"%s\"\nπου δηλώσατε προηγούμενα στην εργασία "
    "'Εύρεση'.";
const char* const kReplaceAllPrompt =
    "Δηλώστε τη σειρά χαρακτήρων που θα αντικαταστήσει τη σειρά:\n\"%s\"\nπου δηλώσατε προηγούμενα στην εργασία "
    "'Ευρεση'";
const char* const kNoTargetForFind = "Πρέπει πρώτα να έχετε δηλώσει τη σειρά γραμμάτων που αποτελεί το στόχο";
const char* const kNoTarget = "Πρέπει πρώτα να έχετε δηλώσει τη σειρά γραμμάτων -στόχος-";
const char* const kNoReplacement = "Δεν έχετε δηλώσει την αντικαταστάτρια σειρά γραμμάτων.";

// A warning of these commands: the text, "ΠΡΟΣΟΧΗ", the stop icon and OK only.
class ExpectStopMessage : public wxExpectModalBase<wxMessageDialog, ExpectStopMessage> {
public:
    explicit ExpectStopMessage(const char* text) : m_text(text) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        EXPECT_EQ(dialog->GetMessage().utf8_string(), m_text);
        EXPECT_EQ(dialog->GetTitle().utf8_string(), "ΠΡΟΣΟΧΗ");
        const long style = dialog->GetMessageDialogStyle();
        EXPECT_TRUE(style & wxICON_HAND);
        EXPECT_TRUE(style & wxOK);
        EXPECT_FALSE(style & (wxCANCEL | wxYES_NO));
        return wxID_OK;
    }

private:
    std::string m_text;
};

// The prompt of a text-entry dialog as its static texts show it: one per
// non-empty line (the dialog keeps no copy of the message itself).
std::string PromptOf(wxWindow* dialog) {
    std::string prompt;
    std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
        for (wxWindow* child : w->GetChildren()) {
            if (auto* label = dynamic_cast<wxStaticText*>(child)) {
                if (!prompt.empty()) prompt += '\n';
                prompt += label->GetLabel().utf8_string();
            }
            collect(child);
        }
    };
    collect(dialog);
    return prompt;
}

// The same prompt with "%s" filled in and empty lines dropped.
std::string ShownPrompt(const std::string& format, const std::string& searchUtf8 = {}) {
    std::string text = format;
    const std::size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, searchUtf8);
    std::string shown;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            if (!shown.empty()) shown += '\n';
            shown += text.substr(start, end - start);
        }
        start = end + 1;
    }
    return shown;
}

// Checks a text-entry dialog: the caption, the prompt and the proposed value.
std::function<void(wxTextEntryDialog*)> CheckEntry(std::string caption, std::string prompt,
                                                   std::string proposed) {
    return [=](wxTextEntryDialog* dialog) {
        EXPECT_EQ(dialog->GetTitle().utf8_string(), caption);
        EXPECT_EQ(PromptOf(dialog), prompt);
        EXPECT_EQ(dialog->GetValue().utf8_string(), proposed);
    };
}

}  // namespace

class FindReplaceTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        StartEditor();
        ASSERT_NE(m_frame, nullptr);
    }
    // A document as if just loaded: the text, saved, the caret at `caret`.
    void Load(const std::string& cp1253, long caret = 0) {
        Text()->SetCp1253Value(cp1253);
        Text()->m_saved = true;
        Text()->SetInsertionPoint(caret);
        Yield();
    }
    std::pair<long, long> Selection() const {
        long from = -1, to = -1;
        Text()->GetSelection(&from, &to);
        return {from, to};
    }
};

TEST_F(FindReplaceTest, WarnsWhenNothingWasDeclared) {
    struct Case {
        int command;
        std::string search, replacement;
        const char* message;
    };
    const Case cases[] = {
        {ID_FIND_NEXT, "", "", kNoTargetForFind},
        {ID_REPLACE, "", "x", kNoTarget},
        {ID_REPLACE_ALL, "", "x", kNoTarget},
        {ID_REPLACE_NEXT, "", "x", kNoTarget},
        {ID_REPLACE_NEXT, "a", "", kNoReplacement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Load("aaa", 1);
        g_searchText = c.search;
        g_replaceText = c.replacement;
        g_foundPos = 2;
        wxTEST_DIALOG(Command(c.command), ExpectStopMessage(c.message));
        EXPECT_EQ(Text()->GetCp1253Value(), "aaa");
        EXPECT_TRUE(Text()->m_saved);
        EXPECT_EQ(g_foundPos, 2);
        EXPECT_EQ(g_searchText, c.search);
        EXPECT_EQ(g_replaceText, c.replacement);
    }
}

// The dialogs show the exact prompts with the current values proposed;
// Cancel and an empty answer leave everything as it was. The search text
// carries a per cent sign, which the prompt shows as typed.
TEST_F(FindReplaceTest, CancelOrEmptyAnswerChangesNothing) {
    const std::string search = "b%sc%d";
    const std::string replacement = Cp1253("ψ");
    struct Case {
        int command;
        std::function<void(wxTextEntryDialog*)> check;
    };
    const Case cases[] = {
        {ID_FIND, CheckEntry("ΕΥΡΕΣΗ", ShownPrompt(kFindPrompt), search)},
        {ID_REPLACE, CheckEntry("ΑΝΤΙΚΑΤΑΣΤΑΣΗ ΜΕ", ShownPrompt(kReplacePrompt, search), "ψ")},
        {ID_REPLACE_ALL, CheckEntry("ΑΝΤΙΚΑΤΑΣΤΑΣΗ ΜΕ", ShownPrompt(kReplaceAllPrompt, search), "ψ")},
    };
    for (const Case& c : cases) {
        for (int answer : {wxID_CANCEL, wxID_OK}) {
            SCOPED_TRACE(testing::Message() << c.command << (answer == wxID_OK ? " empty" : " cancel"));
            Load("ab%sc%d ab%sc%d", 0);
            Text()->SetSelection(1, 3);
            g_searchText = search;
            g_replaceText = replacement;
            g_foundPos = 9;
            wxTEST_DIALOG(Command(c.command), ExpectTextEntry("", answer, c.check));
            EXPECT_EQ(g_searchText, search);
            EXPECT_EQ(g_replaceText, replacement);
            EXPECT_EQ(g_foundPos, 9);
            EXPECT_EQ(Text()->GetCp1253Value(), "ab%sc%d ab%sc%d");
            EXPECT_TRUE(Text()->m_saved);
            EXPECT_EQ(Selection(), std::make_pair(1L, 3L));
        }
    }
}

// Offsets are bytes of the Windows Greek text and positions in the control:
// Greek letters, private-use characters (undefined bytes, NUL) and
// characters that come out as "?" each count one, as does every line end.
TEST_F(FindReplaceTest, FindAndFindNextSelectTheHitsInGreekText) {
    // U+F781 and U+F700: bytes 0x81 and NUL; U+4E2D and U+1F600: "?".
    const wxString value = wxString::FromUTF8("Αα\xEF\x9E\x81\n\xE4\xB8\xAD" "ΆΑΒΓ x\n\xF0\x9F\x98\x80\xEF\x9C\x80"
                                              "αΒΓ ΑΒΓ.");
    Text()->SetValue(value);
    Text()->m_saved = true;
    Yield();
    ASSERT_EQ(Text()->GetLastPosition(), 22);

    wxTEST_DIALOG(Command(ID_FIND), ExpectTextEntry("ΑΒΓ", wxID_OK, CheckEntry("ΕΥΡΕΣΗ", ShownPrompt(kFindPrompt), "")));
    EXPECT_EQ(g_searchText, Cp1253("ΑΒΓ"));
    EXPECT_EQ(g_foundPos, 6);
    EXPECT_EQ(Selection(), std::make_pair(6L, 9L));
    EXPECT_EQ(Text()->GetStringSelection().utf8_string(), "ΑΒΓ");

    Command(ID_FIND_NEXT);
    EXPECT_EQ(g_foundPos, 18);
    EXPECT_EQ(Selection(), std::make_pair(18L, 21L));
    EXPECT_EQ(Text()->GetStringSelection().utf8_string(), "ΑΒΓ");

    // A miss shows nothing and keeps the selection; the next one starts over.
    Command(ID_FIND_NEXT);
    EXPECT_EQ(g_foundPos, -1);
    EXPECT_EQ(Selection(), std::make_pair(18L, 21L));
    Command(ID_FIND_NEXT);
    EXPECT_EQ(g_foundPos, 6);
    EXPECT_EQ(Selection(), std::make_pair(6L, 9L));

    // Find next goes on from the last hit, not from the caret.
    Text()->SetInsertionPoint(20);
    Command(ID_FIND_NEXT);
    EXPECT_EQ(Selection(), std::make_pair(18L, 21L));

    // Α is neither α nor Ά: a Find for it hits the first exact one only.
    wxTEST_DIALOG(Command(ID_FIND), ExpectTextEntry("Αα", wxID_OK));
    EXPECT_EQ(g_foundPos, 0);
    EXPECT_EQ(Selection(), std::make_pair(0L, 2L));
    Command(ID_FIND_NEXT);
    EXPECT_EQ(g_foundPos, -1);
    EXPECT_TRUE(Text()->m_saved);
}

// The replace commands put the new text in, mark the document changed (also
// when nothing was replaced), leave the caret where it was and never touch
// the last-hit offset.
TEST_F(FindReplaceTest, ReplaceCommandsChangeTheTextAndMarkTheDocument) {
    struct Case {
        const char* name;
        int command;
        std::string text;
        long caret;
        std::string search, replacement;  // as declared before the command
        std::string answer;               // UTF-8, for the commands that ask
        std::string expected;
        long caretAfter;  // the same offset, inside the new text
    };
    const std::string alpha = Cp1253("α"), beta = Cp1253("Β");
    const Case cases[] = {
        {"replace first", ID_REPLACE, "xaxa\na", 3, "a", "", "ΒΒ", "x" + beta + beta + "xa\na", 3},
        {"replace all", ID_REPLACE_ALL, "aaa\naa", 5, "a", "b", "aa", "aaaaaa\naaaa", 5},
        {"replace all Greek", ID_REPLACE_ALL, alpha + "A" + alpha, 1, alpha, "", "Β", beta + "A" + beta, 1},
        {"next replacement", ID_REPLACE_NEXT, "aaa", 2, "a", "ab", "", "abaa", 2},
        {"next replacement again", ID_REPLACE_NEXT, "abaa", 2, "a", "ab", "", "abbaa", 2},
        {"replace, nothing found", ID_REPLACE, "abc", 1, "x", "", "y", "abc", 1},
        {"replace all, nothing found", ID_REPLACE_ALL, "abc", 1, "x", "", "y", "abc", 1},
        {"next replacement, nothing found", ID_REPLACE_NEXT, "abc", 1, "x", "y", "", "abc", 1},
        {"replace all, caret behind the new end", ID_REPLACE_ALL, "aaaa", 4, "aa", "", "b", "bb", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.text, c.caret);
        g_searchText = c.search;
        g_replaceText = c.replacement;
        g_foundPos = 1;
        if (c.answer.empty()) {
            Command(c.command);
        } else {
            wxTEST_DIALOG(Command(c.command), ExpectTextEntry(c.answer, wxID_OK));
        }
        EXPECT_EQ(Text()->GetCp1253Value(), c.expected);
        EXPECT_FALSE(Text()->m_saved);
        EXPECT_EQ(Text()->GetInsertionPoint(), c.caretAfter);
        EXPECT_FALSE(Text()->HasSelection());
        EXPECT_EQ(g_foundPos, 1);
        EXPECT_EQ(g_searchText, c.search);
        if (!c.answer.empty()) {
            EXPECT_EQ(g_replaceText, Cp1253(c.answer.c_str()));
        }
    }
}

// With the language switch on and no Greek layout, the replace commands
// warn once (from the text exchange) and leave the document untouched:
// whether the fetch fails, or only putting the new text back.
TEST_F(FindReplaceTest, FailingKeyboardLayoutStopsTheReplaceCommands) {
    g_languageSwitch = true;
    const char* const noLayout = "Δεν έχει φορτωθεί ελληνική διάταξη πληκτρολογίου";
    for (int loads : {0, 1}) {
        for (int command : {ID_REPLACE, ID_REPLACE_NEXT, ID_REPLACE_ALL}) {
            SCOPED_TRACE(testing::Message() << "command " << command << ", loads " << loads);
            Load("aXa", 1);
            StandInLayout layout(loads);  // a Greek layout `loads` times, then no more
            Text()->UseKeyboardLayout(&layout);
            g_searchText = "a";
            g_replaceText = "b";
            if (command == ID_REPLACE_NEXT) {
                wxTEST_DIALOG(Command(command), ExpectMessage(wxID_OK, noLayout, "ΠΡΟΒΛΗΜΑ"));
            } else {
                wxTEST_DIALOG(Command(command), ExpectTextEntry("c", wxID_OK),
                              ExpectMessage(wxID_OK, noLayout, "ΠΡΟΒΛΗΜΑ"));
            }
            Text()->UseKeyboardLayout(nullptr);
            EXPECT_EQ(Text()->GetCp1253Value(), "aXa");
            EXPECT_TRUE(Text()->m_saved);
            EXPECT_EQ(Text()->GetInsertionPoint(), 1);
            EXPECT_EQ(layout.activations, loads);  // the previous layout back after each load
        }
    }
}

// When the text cannot be fetched, Find and Find next search an empty text:
// a miss, after the warning of the exchange.
TEST_F(FindReplaceTest, FailingKeyboardLayoutMakesTheSearchesMiss) {
    Load("abab");
    Text()->SetSelection(1, 2);
    StandInLayout layout(0);
    Text()->UseKeyboardLayout(&layout);
    g_languageSwitch = true;
    const char* const noLayout = "Δεν έχει φορτωθεί ελληνική διάταξη πληκτρολογίου";
    wxTEST_DIALOG(Command(ID_FIND), ExpectTextEntry("ab", wxID_OK), ExpectMessage(wxID_OK, noLayout, "ΠΡΟΒΛΗΜΑ"));
    EXPECT_EQ(g_searchText, "ab");
    EXPECT_EQ(g_foundPos, -1);
    g_foundPos = 0;
    wxTEST_DIALOG(Command(ID_FIND_NEXT), ExpectMessage(wxID_OK, noLayout, "ΠΡΟΒΛΗΜΑ"));
    EXPECT_EQ(g_foundPos, -1);
    EXPECT_EQ(Selection(), std::make_pair(1L, 2L));
}

// The search values outlive the document: after another file is opened,
// Find next goes on with the old text from the old offset.
TEST_F(FindReplaceTest, FindNextContinuesAfterAnotherFileIsOpened) {
    Load("abab");
    wxTEST_DIALOG(Command(ID_FIND), ExpectTextEntry("ab", wxID_OK));
    Command(ID_FIND_NEXT);
    ASSERT_EQ(g_foundPos, 2);

    const std::string other = TempPath("other.rep");
    WriteBytes(other, "ab\r\nab ab\r\n");
    wxTEST_DIALOG(Command(ID_FILE_OPEN), ExpectFileDialog(other));
    ASSERT_EQ(Text()->GetCp1253Value(), "ab\nab ab\n");
    Command(ID_FIND_NEXT);
    EXPECT_EQ(g_searchText, "ab");
    EXPECT_EQ(g_foundPos, 6);
    EXPECT_EQ(Selection(), std::make_pair(6L, 8L));
}

// A hit far down the document is scrolled into view.
TEST_F(FindReplaceTest, FindScrollsTheHitIntoView) {
    std::string text;
    for (int line = 0; line < 2000; ++line) text += line == 1500 ? "here is the target\n" : "filler line\n";
    Load(text);
    wxTEST_DIALOG(Command(ID_FIND), ExpectTextEntry("target", wxID_OK));
    long column = 0, line = 0;
    Text()->PositionToXY(g_foundPos, &column, &line);
    ASSERT_EQ(line, 1500);

    // The first and last line in view, once the view has stopped moving.
    long top = -1, bottom = -1;
    for (int settled = 0, i = 0; settled < 10 && i < 300; ++i) {
        Yield();
        wxMilliSleep(10);
        long x = 0, newTop = -1, newBottom = -1;
        Text()->HitTest(wxPoint(5, 5), &x, &newTop);
        Text()->HitTest(wxPoint(5, Text()->GetClientSize().y - 5), &x, &newBottom);
        settled = newTop == top && newBottom == bottom ? settled + 1 : 0;
        top = newTop;
        bottom = newBottom;
    }
    EXPECT_LE(top, 1500);
    EXPECT_GE(bottom, 1500);
    EXPECT_GT(top, 1000);  // really scrolled, not a view of the whole text
}

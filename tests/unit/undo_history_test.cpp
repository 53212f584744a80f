// The undo history without a window: a string stands for the text, and the
// steps the history hands back are applied to it as the editor applies them.
#include <gtest/gtest.h>

#include <string>

#include "text/undo_history.h"

namespace {

// A document fed to the history the way the change source feeds it.
class Doc {
public:
    explicit Doc(std::size_t minimumBytes = UndoHistory::kMinimumBytes) : history(minimumBytes) {}

    void Insert(long at, const std::string& s, EditOrigin origin = EditOrigin::User) {
        text.insert(static_cast<std::size_t>(at), s);
        history.OnEdit(TextEdit{TextEdit::Kind::Insert, at, static_cast<long>(s.size()),
                                origin == EditOrigin::Load ? std::string() : s, origin},
                       now);
    }
    void Remove(long at, long n, EditOrigin origin = EditOrigin::User) {
        const std::string s = text.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
        text.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
        history.OnEdit(TextEdit{TextEdit::Kind::Delete, at, n, origin == EditOrigin::Load ? std::string() : s,
                                origin},
                       now);
    }
    // One key as GTK reports it: a user action around its edits.
    void Type(char c) {
        history.BeginStep(caret, caret);
        Insert(caret, std::string(1, c));
        ++caret;
        history.EndStep();
    }
    void TypeString(const std::string& s, std::int64_t msBetween = 100) {
        for (char c : s) {
            Type(c);
            now += msBetween;
        }
    }
    void Backspace() {
        history.BeginStep(caret, caret);
        Remove(caret - 1, 1);
        --caret;
        history.EndStep();
    }
    void Load(const std::string& s) {
        Remove(0, static_cast<long>(text.size()), EditOrigin::Load);
        Insert(0, s, EditOrigin::Load);
        caret = 0;
    }

    bool Undo() {
        if (!history.CanUndo()) return false;
        const UndoStep& step = history.NextUndo();
        for (auto e = step.edits.rbegin(); e != step.edits.rend(); ++e) Apply(*e, !e->insert);
        history.Undone();
        return true;
    }
    bool Redo() {
        if (!history.CanRedo()) return false;
        const UndoStep& step = history.NextRedo();
        for (const UndoEdit& e : step.edits) Apply(e, e.insert);
        history.Redone();
        return true;
    }

    UndoHistory history;
    std::string text;
    long caret = 0;
    std::int64_t now = 1000000;

private:
    void Apply(const UndoEdit& e, bool insert) {
        if (insert)
            Insert(e.position, e.text, EditOrigin::History);
        else
            Remove(e.position, static_cast<long>(e.text.size()), EditOrigin::History);
    }
};

// How far each undo takes a typed text back: the texts after 1, 2, ...
// undos, for typing at a steady pace.
TEST(UndoHistoryTest, TypingIsOneStepPerWordWithTheSpacesAndPunctuationAfterIt) {
    const struct {
        const char* typed;
        std::vector<std::string> afterEachUndo;
    } cases[] = {
        {"abc", {""}},
        {"hello world", {"hello ", ""}},
        {"one, two  three.", {"one, two  ", "one, ", ""}},
        {"a\nb", {"a\n", ""}},
        {"  x", {"  ", ""}},
        // Greek letters are letters: "καλή μέρα" in Windows Greek.
        {"\xEA\xE1\xEB\xDE \xEC\xDD\xF1\xE1", {"\xEA\xE1\xEB\xDE ", ""}},
        {"x1 2y", {"x1 ", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Doc doc;
        doc.TypeString(c.typed);
        for (const std::string& expected : c.afterEachUndo) {
            ASSERT_TRUE(doc.Undo());
            EXPECT_EQ(doc.text, expected);
        }
        EXPECT_FALSE(doc.Undo());
        // Redo brings it all back, step by step.
        while (doc.Redo()) {
        }
        EXPECT_EQ(doc.text, c.typed);
    }
}

TEST(UndoHistoryTest, APauseOrAMoveOfTheCaretEndsTheTypingStep) {
    Doc doc;
    doc.TypeString("abc");
    doc.now += UndoHistory::kTypingPauseMs + 1;
    doc.TypeString("def");
    EXPECT_TRUE(doc.Undo());
    EXPECT_EQ(doc.text, "abc");

    Doc moved;
    moved.TypeString("abc");
    moved.caret = 1;  // the user moved the caret
    moved.TypeString("X");
    EXPECT_EQ(moved.text, "aXbc");
    EXPECT_TRUE(moved.Undo());
    EXPECT_EQ(moved.text, "abc");

    // A pause just under the limit does not split.
    Doc steady;
    steady.TypeString("ab", UndoHistory::kTypingPauseMs);
    EXPECT_TRUE(steady.Undo());
    EXPECT_EQ(steady.text, "");
    // A clock that went back does not merge.
    Doc back;
    back.TypeString("a");
    back.now -= 5000;
    back.TypeString("b");
    EXPECT_TRUE(back.Undo());
    EXPECT_EQ(back.text, "a");
}

TEST(UndoHistoryTest, TypingOverASelectionIsOneStepWithTheRemovedText) {
    Doc doc;
    doc.Load("hello world");
    doc.history.BeginStep(6, 11);
    doc.Remove(6, 5);
    doc.Insert(6, "t");
    doc.history.EndStep();
    doc.caret = 7;
    doc.TypeString("here");
    EXPECT_EQ(doc.text, "hello there");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.text, "hello world");
    EXPECT_EQ(doc.history.NextRedo().selectionFrom, 6);
    EXPECT_EQ(doc.history.NextRedo().selectionTo, 11);
    EXPECT_FALSE(doc.Undo());  // the load is not a step
    EXPECT_TRUE(doc.Redo());
    EXPECT_EQ(doc.text, "hello there");
}

TEST(UndoHistoryTest, BackspaceAndDeleteRunsAreOneStepEach) {
    Doc doc;
    doc.Load("abcdefgh");
    doc.caret = 4;
    doc.Backspace();
    doc.Backspace();
    EXPECT_EQ(doc.text, "abefgh");
    // Delete at another place, twice: the caret stays, the text moves in.
    for (int i = 0; i < 2; ++i) {
        doc.history.BeginStep(3, 3);
        doc.Remove(3, 1);
        doc.history.EndStep();
    }
    EXPECT_EQ(doc.text, "abeh");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.text, "abefgh");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.text, "abcdefgh");
    EXPECT_FALSE(doc.Undo());
    // A pause splits a run of Backspace too.
    doc.caret = 8;
    doc.Backspace();
    doc.now += UndoHistory::kTypingPauseMs + 1;
    doc.Backspace();
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.text, "abcdefg");
}

TEST(UndoHistoryTest, CommandEditsWithoutABracketAreOneStep) {
    Doc doc;
    doc.Load("aXbXc");
    doc.TypeString("!");
    // A whole-text put-back: everything out, the new text in.
    doc.Remove(0, 6, EditOrigin::Command);
    doc.Insert(0, "!aYbYc", EditOrigin::Command);
    // A second command right after is its own step when bracketed.
    doc.history.BeginStep();
    doc.Remove(2, 1, EditOrigin::Command);
    doc.Insert(2, "Z", EditOrigin::Command);
    doc.history.EndStep();
    EXPECT_EQ(doc.text, "!aZbYc");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.text, "!aYbYc");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.text, "!aXbXc");
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.text, "aXbXc");
    EXPECT_EQ(doc.history.RedoCount(), 3u);
}

TEST(UndoHistoryTest, ANewEditDropsTheRedoStepsAndLoadClearsAll) {
    Doc doc;
    doc.TypeString("one two");
    ASSERT_TRUE(doc.Undo());
    EXPECT_TRUE(doc.history.CanRedo());
    doc.caret = 4;
    doc.now += 5000;
    doc.TypeString("x");
    EXPECT_FALSE(doc.history.CanRedo());
    EXPECT_EQ(doc.text, "one x");
    // Typing right after an undo is not merged into the step before.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.text, "one ");

    doc.Load("new");
    EXPECT_FALSE(doc.history.CanUndo());
    EXPECT_FALSE(doc.history.CanRedo());
    EXPECT_EQ(doc.history.MemoryBytes(), 0u);
    EXPECT_EQ(doc.history.DocumentLength(), 3);
}

TEST(UndoHistoryTest, OldestStepsGoPastTheLimitButTheNewestStays) {
    // A small floor so that the document's size sets the limit: 4 x 1000.
    Doc doc(1000);
    doc.Load(std::string(1000, 'a'));
    EXPECT_EQ(doc.history.MemoryLimit(), 4000u);
    for (int i = 0; i < 20; ++i) {  // each step replaces the first 300 bytes
        doc.history.BeginStep();
        doc.Remove(0, 300);
        doc.Insert(0, std::string(300, static_cast<char>('A' + i)));
        doc.history.EndStep();
        EXPECT_LE(doc.history.MemoryBytes(), doc.history.MemoryLimit());
    }
    const std::size_t kept = doc.history.UndoCount();
    EXPECT_LT(kept, 20u);
    EXPECT_GT(kept, 1u);
    while (doc.Undo()) {
    }
    // Back to the oldest step kept, not further.
    EXPECT_EQ(doc.text, std::string(300, static_cast<char>('A' + 19 - kept)) + std::string(700, 'a'));

    // One step larger than the limit is still kept whole.
    Doc big(100);
    big.Load(std::string(5000, 'c'));
    big.history.BeginStep();
    big.Remove(0, 5000);
    big.Insert(0, "d");
    big.history.EndStep();
    EXPECT_GT(big.history.MemoryBytes(), big.history.MemoryLimit());
    ASSERT_TRUE(big.Undo());
    EXPECT_EQ(big.text, std::string(5000, 'c'));
}

}  // namespace

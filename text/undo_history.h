// The undo history of the document: the edits of the text as the change
// source reports them, grouped into steps (one step is one thing the user
// did), with the steps undone so far kept for redo. Plain C++: the caller
// feeds it the edits with the time and applies the steps it hands back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "text/text_buffer.h"

struct UndoEdit {
    bool insert;       // true: `text` was inserted at `position`; false: removed from there
    long position;     // control position
    std::string text;  // Windows Greek bytes, one per control position
};

struct UndoStep {
    std::vector<UndoEdit> edits;  // in the order they were made
    // The caret (from == to) or the selection just before the step; -1 when
    // nobody told.
    long selectionFrom = -1;
    long selectionTo = -1;
    // The caret just after the step; -1 when nobody told.
    long caretAfter = -1;
};

class UndoHistory {
public:
    // Typed characters further apart than this start a new step.
    static constexpr std::int64_t kTypingPauseMs = 1000;
    // The text kept for undo and redo may reach this many bytes per byte
    // of the document, and at least `minimumBytes`; past that the oldest
    // steps are dropped. The newest step is always kept.
    static constexpr std::size_t kBytesPerDocumentByte = 4;
    static constexpr std::size_t kMinimumBytes = 8u << 20;

    explicit UndoHistory(std::size_t minimumBytes = kMinimumBytes) : m_minimumBytes(minimumBytes) {}

    // An edit of the text at time `nowMs` (any monotonic milliseconds).
    // User and Command edits are recorded, History edits (the replays of
    // Undo and Redo) are not, and a Load empties the history.
    void OnEdit(const TextEdit& edit, std::int64_t nowMs);

    // Around one thing the user did or one command: its edits become one
    // step. Pairs nest; the outermost counts. The caret or selection before
    // it may be given (-1: unknown), and the caret after it. Edits outside
    // any pair form a step of consecutive edits of one origin.
    void BeginStep(long selectionFrom = -1, long selectionTo = -1);
    void EndStep(long caretAfter = -1);

    void Clear();

    bool CanUndo() const { return m_applied > 0; }
    bool CanRedo() const { return m_applied < m_steps.size(); }
    // The step that Undo or Redo would apply; valid while CanUndo/CanRedo.
    // The caller applies it to the text (as History edits), then reports
    // it done with Undone/Redone.
    const UndoStep& NextUndo() const { return m_steps[m_applied - 1]; }
    const UndoStep& NextRedo() const { return m_steps[m_applied]; }
    void Undone();
    void Redone();

    std::size_t UndoCount() const { return m_applied; }
    std::size_t RedoCount() const { return m_steps.size() - m_applied; }
    // Bytes held for the steps (their text and bookkeeping).
    std::size_t MemoryBytes() const { return m_bytes; }
    std::size_t MemoryLimit() const;
    // The document's length as the edits tell it.
    long DocumentLength() const { return m_length; }

private:
    enum class Run { Off, Typing, Deleting };

    void CloseOpenStep();
    void Push(UndoStep&& step, std::int64_t nowMs);
    bool MergeIntoLast(const UndoStep& step, std::int64_t nowMs);
    void Truncate();
    void Trim();
    void Append(UndoStep& step, const TextEdit& edit);

    static std::size_t StepBytes(const UndoStep& step);

    std::deque<UndoStep> m_steps;
    std::size_t m_applied = 0;  // steps 0 .. m_applied-1 are in the text
    std::size_t m_bytes = 0;
    std::size_t m_minimumBytes;
    long m_length = 0;

    // A bracketed step under way.
    int m_depth = 0;
    UndoStep m_open;
    std::int64_t m_openTime = 0;
    bool m_openHasTime = false;

    // The newest step takes further unbracketed edits of this origin.
    bool m_loose = false;
    EditOrigin m_looseOrigin = EditOrigin::User;

    // The newest step is a run of typing or of single deletions that the
    // next such key may extend.
    Run m_run = Run::Off;
    std::int64_t m_runTime = 0;
};

// True when a character starts a new word after `previous`: typing goes into
// one step up to such a boundary (a word with the spaces and punctuation
// that follow it).
bool IsTypingBoundary(char previous, char next);

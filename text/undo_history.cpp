/*
 * Groups the reported edits into undo steps. OnEdit tracks the document length from every edit,
 * ignores History edits, clears the history on Load, and for User and Command edits adds to a
 * bracketed step opened by BeginStep, to the newest loose step of the same origin, or to a new
 * step. When EndStep closes the outermost bracket, a lone typed character or single deletion soon
 * after the previous one is merged into the newest step. Push first drops undone steps, and Trim
 * drops the oldest steps while their bytes exceed MemoryLimit. Undone and Redone move m_applied
 * after the caller has replayed a step.
 */
#include "text/undo_history.h"

#include <algorithm>
#include <utility>

namespace {

// Letters and digits of Windows Greek: ASCII ones and the Greek letters
// (with or without accent).
bool IsWordChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return true;
    if (u == 0xA2 || (u >= 0xB8 && u <= 0xBA) || u == 0xBC || u == 0xBE || u == 0xBF) return true;
    return u >= 0xC0 && u <= 0xFE && u != 0xD2;
}

bool IsSingleInsert(const UndoStep& step) {
    return step.edits.size() == 1 && step.edits[0].insert && step.edits[0].text.size() == 1;
}

bool IsSingleDelete(const UndoStep& step) {
    return step.edits.size() == 1 && !step.edits[0].insert && step.edits[0].text.size() == 1;
}

// A typed character: one character inserted, after the selection it
// replaces if there was one.
bool IsTypedCharacter(const UndoStep& step) {
    if (IsSingleInsert(step)) return true;
    return step.edits.size() == 2 && !step.edits[0].insert && step.edits[1].insert &&
           step.edits[1].text.size() == 1 && step.edits[1].position == step.edits[0].position;
}

}  // namespace

// Typing "ab c": the space after 'b' is no boundary and joins the word, while 'c' after the space
// starts a new step.
bool IsTypingBoundary(char previous, char next) { return !IsWordChar(previous) && IsWordChar(next); }

// The same amounts are added in OnEdit and MergeIntoLast and subtracted in Truncate and Trim, so
// they must stay consistent with this sum.
std::size_t UndoHistory::StepBytes(const UndoStep& step) {
    std::size_t bytes = sizeof(UndoStep);
    for (const UndoEdit& e : step.edits) bytes += sizeof(UndoEdit) + e.text.size();
    return bytes;
}

std::size_t UndoHistory::MemoryLimit() const {
    // A negative length counts as 0. With the default minimum, a 3 MB document gets 12 MB and a 1
    // MB document gets 8 MB.
    return std::max(m_minimumBytes, kBytesPerDocumentByte * static_cast<std::size_t>(std::max(m_length, 0L)));
}

void UndoHistory::Append(UndoStep& step, const TextEdit& edit) {
    step.edits.push_back(UndoEdit{edit.kind == TextEdit::Kind::Insert, edit.position, edit.text});
}

void UndoHistory::OnEdit(const TextEdit& edit, std::int64_t nowMs) {
    // The length follows every edit, History and Load ones included, before the origin decides
    // whether the edit is recorded.
    m_length += edit.kind == TextEdit::Kind::Insert ? edit.length : -edit.length;
    switch (edit.origin) {
    case EditOrigin::History:
        return;
    case EditOrigin::Load:
        Clear();
        return;
    case EditOrigin::User:
    case EditOrigin::Command:
        break;
    }
    if (edit.length <= 0) return;
    if (m_depth > 0) {
        // The time of the bracket's first edit is the one used when the step is closed and merged.
        if (!m_openHasTime) {
            m_openTime = nowMs;
            m_openHasTime = true;
        }
        Append(m_open, edit);
        return;
    }
    // Outside any bracket: consecutive edits of one origin are one step.
    if (m_loose && m_looseOrigin == edit.origin && m_applied == m_steps.size() && !m_steps.empty()) {
        UndoStep& last = m_steps.back();
        Append(last, edit);
        m_bytes += sizeof(UndoEdit) + edit.text.size();
        Trim();
        return;
    }
    UndoStep step;
    Append(step, edit);
    Push(std::move(step), nowMs);
    m_loose = true;
    m_looseOrigin = edit.origin;
}

void UndoHistory::BeginStep(long selectionFrom, long selectionTo) {
    // Only the outermost BeginStep starts a step; the selections of inner calls are ignored.
    if (m_depth++ > 0) return;
    m_loose = false;
    m_open = UndoStep();
    m_open.selectionFrom = selectionFrom;
    m_open.selectionTo = selectionTo;
    m_openHasTime = false;
}

void UndoHistory::EndStep(long caretAfter) {
    // An EndStep without a matching BeginStep does nothing.
    if (m_depth == 0) return;
    if (--m_depth > 0) return;
    m_open.caretAfter = caretAfter;
    CloseOpenStep();
}

void UndoHistory::CloseOpenStep() {
    UndoStep step = std::move(m_open);
    m_open = UndoStep();
    // An empty bracket pushes nothing and leaves any typing run as it was.
    if (step.edits.empty()) return;
    const std::int64_t now = m_openTime;
    if (MergeIntoLast(step, now)) return;
    // These are computed before Push moves the step away, and m_run is set after Push because Push
    // resets it to Off.
    const bool typed = IsTypedCharacter(step);
    const bool deleted = IsSingleDelete(step);
    Push(std::move(step), now);
    m_run = typed ? Run::Typing : deleted ? Run::Deleting : Run::Off;
    m_runTime = now;
}

bool UndoHistory::MergeIntoLast(const UndoStep& step, std::int64_t nowMs) {
    if (m_run == Run::Off || m_applied == 0 || m_applied != m_steps.size()) return false;
    // Merging stops after a pause of more than kTypingPauseMs, and also when the clock went
    // backwards.
    if (nowMs - m_runTime > kTypingPauseMs || nowMs < m_runTime) return false;
    UndoEdit& last = m_steps.back().edits.back();
    const UndoEdit& next = step.edits[0];
    // If the newest insert is "ab" at position 5, a typed 'c' at 7 extends it to "abc". A
    // character that replaced a selection can start a run but is never merged into one.
    if (m_run == Run::Typing && IsSingleInsert(step) && last.insert &&
        last.position + static_cast<long>(last.text.size()) == next.position && !last.text.empty() &&
        !IsTypingBoundary(last.text.back(), next.text[0])) {
        last.text += next.text;
    } else if (m_run == Run::Deleting && IsSingleDelete(step) && !last.insert &&
               m_steps.back().edits.size() == 1) {
        // If the newest deletion is at 10, a Backspace at 9 prepends its character and moves the
        // edit to 9, while a Delete at 10 appends its character.
        if (next.position + 1 == last.position) {  // Backspace
            last.text.insert(0, next.text);
            last.position = next.position;
        } else if (next.position == last.position) {  // Delete
            last.text += next.text;
        } else {
            return false;
        }
    } else {
        return false;
    }
    // Only the text grows, since no new UndoEdit or UndoStep is added.
    m_bytes += next.text.size();
    m_steps.back().caretAfter = step.caretAfter;
    m_runTime = nowMs;
    Trim();
    return true;
}

void UndoHistory::Push(UndoStep&& step, std::int64_t nowMs) {
    // Truncate runs first, so a new step after some undos discards the redo steps.
    Truncate();
    m_bytes += StepBytes(step);
    m_steps.push_back(std::move(step));
    m_applied = m_steps.size();
    m_loose = false;
    m_run = Run::Off;
    m_runTime = nowMs;
    Trim();
}

// A new step makes the undone ones unreachable.
void UndoHistory::Truncate() {
    while (m_steps.size() > m_applied) {
        m_bytes -= StepBytes(m_steps.back());
        m_steps.pop_back();
    }
}

void UndoHistory::Trim() {
    const std::size_t limit = MemoryLimit();
    // Dropping the front shifts every index, so m_applied follows. The newest step survives even
    // when it alone exceeds the limit.
    while (m_bytes > limit && m_steps.size() > 1) {
        m_bytes -= StepBytes(m_steps.front());
        m_steps.pop_front();
        if (m_applied > 0) --m_applied;
    }
}

void UndoHistory::Clear() {
    m_steps.clear();
    m_applied = 0;
    m_bytes = 0;
    m_open = UndoStep();
    m_openHasTime = false;
    m_loose = false;
    m_run = Run::Off;
}

void UndoHistory::Undone() {
    if (m_applied == 0) return;
    --m_applied;
    // Grouping is reset so that edits made after an undo never join a step that is no longer the
    // newest applied one.
    m_loose = false;
    m_run = Run::Off;
}

void UndoHistory::Redone() {
    if (m_applied >= m_steps.size()) return;
    ++m_applied;
    m_loose = false;
    m_run = Run::Off;
}

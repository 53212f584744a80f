/*
 * Connects the control's text buffer to an UndoHistory and plays its steps back through the
 * control. Each edit the buffer reports is passed to the history with a monotonic time in
 * milliseconds. GTK user actions and live Step objects bracket edits into steps: Begin records the
 * selection before the step, and End records the caret after it. Undo and Redo replay a step
 * inside an OriginScope marked History, mark the document unsaved, then place the caret with
 * ShowChange.
 */
#include "text/gui/undo_controller.h"

#include <algorithm>
#include <chrono>

#include "text/gui/file_text_ctrl.h"

namespace {

// Uses the steady clock, so a change of the system time cannot move these stamps.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Listening starts at construction, matching m_recording's initial true.
UndoController::UndoController(FileTextCtrl* ctrl) : m_ctrl(ctrl) { m_ctrl->Buffer().AddListener(this); }

UndoController::~UndoController() {
    // Removes itself only while still listening; SetRecording(false) has already removed it
    // otherwise.
    if (m_recording) m_ctrl->Buffer().RemoveListener(this);
}

// Setting the current state again does nothing, so the listener is never added twice or removed
// twice.
void UndoController::SetRecording(bool on) {
    if (on == m_recording) return;
    m_recording = on;
    if (on) {
        m_ctrl->Buffer().AddListener(this);
    } else {
        m_ctrl->Buffer().RemoveListener(this);
        m_history.Clear();
    }
}

void UndoController::OnTextEdit(const TextEdit& edit) { m_history.OnEdit(edit, NowMs()); }

void UndoController::OnUserActionBegin() { Begin(); }

void UndoController::OnUserActionEnd() { End(); }

void UndoController::Begin() {
    long from = -1, to = -1;
    m_ctrl->GetSelection(&from, &to);
    m_history.BeginStep(from, to);
}

void UndoController::End() { m_history.EndStep(m_ctrl->GetInsertionPoint()); }

// m_active is fixed at construction, so a Step begun while not recording never calls End, even if
// recording is switched on during its life.
UndoController::Step::Step(UndoController& controller)
    : m_controller(controller), m_active(controller.m_recording) {
    if (m_active) m_controller.Begin();
}

UndoController::Step::~Step() {
    if (m_active) m_controller.End();
}

void UndoController::ShowChange(long from, long to) {
    const long last = m_ctrl->GetLastPosition();
    from = std::clamp(from, 0L, last);
    to = std::clamp(to, 0L, last);
    // Positions are first clamped to 0..last (with last 10, a from of 12 becomes 10); equal ends
    // give a bare caret, not an empty selection.
    if (from == to)
        m_ctrl->SetInsertionPoint(from);
    else
        m_ctrl->SetSelection(from, to);
    m_ctrl->ShowPosition(from);
    m_ctrl->UpdatePositionFields();
}

bool UndoController::Undo() {
    if (!m_history.CanUndo()) return false;
    const UndoStep& step = m_history.NextUndo();
    {
        TextBuffer::OriginScope history(m_ctrl->Buffer(), EditOrigin::History);
        // Edits are inverted newest first: an insertion is removed over its text's length, and a
        // deletion is written back at its position.
        for (auto e = step.edits.rbegin(); e != step.edits.rend(); ++e) {
            if (e->insert) {
                m_ctrl->Remove(e->position, e->position + static_cast<long>(e->text.size()));
            } else {
                m_ctrl->SetInsertionPoint(e->position);
                m_ctrl->WriteCp1253Text(e->text);
            }
        }
    }
    // Where the user was before the step; else the text that came back.
    const UndoEdit& first = step.edits.front();
    // With no recorded selection and a deleted "xyz" at 4 as the first edit, the restored text
    // 4..7 is selected.
    long from = first.position, to = first.position;
    if (step.selectionFrom >= 0) {
        from = step.selectionFrom;
        to = step.selectionTo;
    } else if (!first.insert) {
        to = from + static_cast<long>(first.text.size());
    }
    m_history.Undone();
    // The document counts as unsaved after any undo, even one that returns it to its saved text.
    m_ctrl->m_saved = false;
    ShowChange(from, to);
    return true;
}

bool UndoController::Redo() {
    if (!m_history.CanRedo()) return false;
    const UndoStep& step = m_history.NextRedo();
    {
        TextBuffer::OriginScope history(m_ctrl->Buffer(), EditOrigin::History);
        for (const UndoEdit& e : step.edits) {
            if (e.insert) {
                m_ctrl->SetInsertionPoint(e.position);
                m_ctrl->WriteCp1253Text(e.text);
            } else {
                m_ctrl->Remove(e.position, e.position + static_cast<long>(e.text.size()));
            }
        }
    }
    // Where the step left the caret; else after its last change.
    const UndoEdit& last = step.edits.back();
    // An insertion of "ab" at 3 as the last edit puts the caret at 5; a recorded caretAfter of 0
    // or more takes precedence.
    long caret = last.insert ? last.position + static_cast<long>(last.text.size()) : last.position;
    if (step.caretAfter >= 0) caret = step.caretAfter;
    m_history.Redone();
    m_ctrl->m_saved = false;
    ShowChange(caret, caret);
    return true;
}

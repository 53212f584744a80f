// Undo and redo in the editor control: records the control's edits in an
// UndoHistory (one step per user action or command) and plays steps back
// through the control's own calls, as History edits.
#pragma once

#include "text/text_buffer.h"
#include "text/undo_history.h"

class FileTextCtrl;

class UndoController : private TextEditListener {
public:
    explicit UndoController(FileTextCtrl* ctrl);
    ~UndoController() override;
    UndoController(const UndoController&) = delete;
    UndoController& operator=(const UndoController&) = delete;

    // Each takes back or puts back one step, puts the caret (and the
    // selection there was) at the change and scrolls it into view; false
    // when there is nothing to undo or redo.
    bool Undo();
    bool Redo();

    UndoHistory& Steps() { return m_history; }

    // Stops and restarts listening to the control (the benchmark compares
    // the editor with and without the history); stopping empties it.
    void SetRecording(bool on);
    bool Recording() const { return m_recording; }

    // The edits of a command made while it lives are one step, whichever
    // calls make them; the caret or selection before it comes back on undo.
    class Step {
    public:
        explicit Step(UndoController& controller);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        UndoController& m_controller;
        bool m_active;
    };

private:
    void OnTextEdit(const TextEdit& edit) override;
    void OnUserActionBegin() override;
    void OnUserActionEnd() override;
    void Begin();
    void End();
    void ShowChange(long from, long to);

    FileTextCtrl* m_ctrl;
    UndoHistory m_history;
    bool m_recording = true;
};

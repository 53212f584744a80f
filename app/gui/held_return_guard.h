// A dialog that closes on a press of Return leaves the key down, and while
// it stays down the X server repeats the press. The repeats reach the main
// window once the dialog is gone, as line breaks at the caret of the text
// (a file picked with Return in the open dialog began with a new line).
// The guard notes, as each dialog closes, whether Return is still down, and
// holds back the main window's presses of it until the key comes up.
#pragma once

#include <wx/modalhook.h>

class wxKeyEvent;

class HeldReturnGuard : public wxModalDialogHook {
public:
    HeldReturnGuard() { Register(); }

    // True when this key press only repeats a Return that closed a dialog.
    bool IsRepeatFromDialog(const wxKeyEvent& event) const;
    // Each key release in the main window; the release of Return ends it.
    void OnKeyUp(const wxKeyEvent& event);

protected:
    int Enter(wxDialog*) override { return wxID_NONE; }
    void Exit(wxDialog*) override;

private:
    bool m_held = false;
};

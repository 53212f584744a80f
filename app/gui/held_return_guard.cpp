/*
 * Notes whether Return is still down as each dialog closes; IsRepeatFromDialog then holds back
 * Return presses until a key release of Return ends it.
 */
#include "app/gui/held_return_guard.h"

#include <wx/event.h>
#include <wx/utils.h>

namespace {

bool IsReturn(int key) { return key == WXK_RETURN || key == WXK_NUMPAD_ENTER; }

}  // namespace

void HeldReturnGuard::Exit(wxDialog*) {
    m_held = wxGetKeyState(WXK_RETURN) || wxGetKeyState(WXK_NUMPAD_ENTER);
}

bool HeldReturnGuard::IsRepeatFromDialog(const wxKeyEvent& event) const {
    return m_held && IsReturn(event.GetKeyCode());
}

void HeldReturnGuard::OnKeyUp(const wxKeyEvent& event) {
    if (IsReturn(event.GetKeyCode())) m_held = false;
}

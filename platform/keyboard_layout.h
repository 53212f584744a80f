// The keyboard-layout exchange around a whole-text fetch or replacement.
// Linux has no per-thread input language to switch: the text is converted
// explicitly at the control boundary, so the system's layout succeeds and
// changes nothing. The editor control is given the layout it uses
// (FileTextCtrl::UseKeyboardLayout); tests give it one that fails.
#pragma once

class KeyboardLayout {
public:
    using Handle = long;
    virtual ~KeyboardLayout() = default;
    virtual Handle Active() = 0;                     // the layout active now
    virtual bool LoadAndActivateGreek(Handle* loaded) = 0;  // "00000408"; false when not available
    virtual void Activate(Handle layout) = 0;        // re-activate a layout told before
};

// The system's layout: the one every control uses unless given another.
KeyboardLayout& SystemKeyboardLayout();

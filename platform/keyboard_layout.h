// The keyboard-layout exchange around a whole-text fetch or replacement.
// Linux has no per-thread input language to switch: the text is converted
// explicitly at the control boundary, so the real layout succeeds and
// changes nothing. Tests install one that fails.
#pragma once

class KeyboardLayout {
public:
    using Handle = long;
    virtual ~KeyboardLayout() = default;
    virtual Handle Active() = 0;                     // the layout active now
    virtual bool LoadAndActivateGreek(Handle* loaded) = 0;  // "00000408"; false when not available
    virtual void Activate(Handle layout) = 0;        // re-activate a layout told before
};

// The layout in use; never null.
KeyboardLayout& CurrentKeyboardLayout();
// Replaces the layout in use (nullptr puts back the real one); returns the previous one.
KeyboardLayout* InstallKeyboardLayout(KeyboardLayout* layout);

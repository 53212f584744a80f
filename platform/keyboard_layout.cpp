/*
 * Gives every control one shared layout that reports success and changes nothing, since no input
 * language is switched.
 */
#include "platform/keyboard_layout.h"

namespace {

class SystemLayout : public KeyboardLayout {
public:
    Handle Active() override { return 0; }
    bool LoadAndActivateGreek(Handle* loaded) override {
        *loaded = 0x0408;
        return true;
    }
    void Activate(Handle) override {}
};

}  // namespace

KeyboardLayout& SystemKeyboardLayout() {
    static SystemLayout layout;
    return layout;
}

#include "platform/keyboard_layout.h"

namespace {

class SystemKeyboardLayout : public KeyboardLayout {
public:
    Handle Active() override { return 0; }
    bool LoadAndActivateGreek(Handle* loaded) override {
        *loaded = 0x0408;
        return true;
    }
    void Activate(Handle) override {}
};

SystemKeyboardLayout g_systemLayout;
KeyboardLayout* g_layout = &g_systemLayout;

}  // namespace

KeyboardLayout& CurrentKeyboardLayout() { return *g_layout; }

KeyboardLayout* InstallKeyboardLayout(KeyboardLayout* layout) {
    KeyboardLayout* previous = g_layout;
    g_layout = layout ? layout : &g_systemLayout;
    return previous;
}

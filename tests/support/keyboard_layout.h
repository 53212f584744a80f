// A stand-in for the system's keyboard layouts: the previous layout is 7,
// the Greek one 0x408, loaded at most `greekLoads` times (then no more).
// It records what is asked of it, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/keyboard_layout.h"

class StandInLayout : public KeyboardLayout {
public:
    static constexpr int kAlways = -1;
    explicit StandInLayout(int greekLoads = kAlways) : m_loads(greekLoads) {}

    Handle Active() override {
        calls.push_back("active");
        return 7;
    }
    bool LoadAndActivateGreek(Handle* loaded) override {
        calls.push_back("greek");
        if (m_loads == 0) return false;
        if (m_loads > 0) --m_loads;
        *loaded = 0x408;
        return true;
    }
    void Activate(Handle layout) override {
        calls.push_back("activate " + std::to_string(layout));
        ++activations;
    }

    std::vector<std::string> calls;
    int activations = 0;

private:
    int m_loads;
};

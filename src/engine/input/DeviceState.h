#pragma once
// Raw state of the physical devices as their adapter (SDL) reports it; the input system turns it
// into virtual axes and buttons once per frame. Headless runs leave it untouched.
#include <array>
#include <bitset>

#include "engine/core/Math.h"
#include "engine/input/InputCodes.h"

namespace engine {

struct DeviceState {
    std::bitset<kKeyCount> held;
    std::bitset<kKeyCount> latched;          // went down since the last frame: a tap shorter than a
                                             // frame still counts as held for one frame
    std::bitset<kKeyCount> released;         // went up since the last frame
    std::array<float, kPadAxisCount> pad{};  // sticks -1..1 (+y down), triggers 0..1
    Vec2 mouseDelta{0.0f};                   // pixels moved since the last frame (+y down)
    float wheel = 0.0f;                      // notches since the last frame (+ away from the user)
    Vec2 pointer{0.0f};                      // window pixels, origin top-left, y down
    bool touchSeen = false;                  // a finger has touched the screen in this run

    void SetKey(Key k, bool down) {
        const auto i = static_cast<size_t>(k);
        if (!down && held.test(i)) released.set(i);
        held.set(i, down);
        if (down) latched.set(i);
    }
    // Focus lost or device gone: nothing stays stuck down.
    void ReleaseAll() {
        held.reset();
        latched.reset();
        released.reset();
        pad.fill(0.0f);
    }
};

}  // namespace engine

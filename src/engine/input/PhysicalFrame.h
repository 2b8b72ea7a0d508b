#pragma once
// The physical inputs of the current frame (devices plus scripted keys), as the layers read them.
#include <array>
#include <bitset>

#include "engine/core/Math.h"
#include "engine/input/InputCodes.h"

namespace engine {

struct PhysicalFrame {
    std::bitset<kKeyCount> held;
    std::bitset<kKeyCount> previous;          // held in the frame before
    std::array<float, kPadAxisCount> pad{};   // past the dead zone, rescaled to the full range
    Vec2 mouseDelta{0.0f};
    float wheel = 0.0f;
    double frameStart = 0.0;                  // unscaled clock at the start of this frame, seconds
    float unscaledDelta = 0.0f;               // seconds of unscaled time this frame covers

    bool Held(Key k) const { return held.test(static_cast<size_t>(k)); }
    bool Down(Key k) const { return Held(k) && !previous.test(static_cast<size_t>(k)); }
    bool Up(Key k) const { return !Held(k) && previous.test(static_cast<size_t>(k)); }
};

}  // namespace engine

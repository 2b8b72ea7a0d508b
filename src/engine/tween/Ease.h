#pragma once
// Easing curves: map a tween's progress (0..1 of its duration) to how far the value has moved
// (0 at the start, 1 at the end). Default is out-quad: fast start, gentle stop, the usual default of
// tweening libraries and what the game means by "the tweening library's default easing".
#include <cstdint>

#include "engine/core/Reflection.h"

namespace engine {

enum class Ease : uint8_t {
    Default,  // OutQuad
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// t is clamped to 0..1; the result is 0 at t = 0 and 1 at t = 1 for every curve.
float EaseValue(Ease ease, float t);

}  // namespace engine

NN_ENUM_NAMES(engine::Ease, "Default", "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic",
              "InOutCubic", "InBounce", "OutBounce", "InOutBounce");

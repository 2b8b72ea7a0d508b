#pragma once
// What a tween animates, as the builders in Tweens (and other layers: ui images, camera field of
// view) describe it to the TweenSystem. A tween holds its target by Ref and dies, without calling
// its completion callback, once the target is destroyed.
#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

enum class TweenKind : uint8_t {
    Value,          // get/set lambdas over up to four floats (float, colour, field of view ...)
    Scale,          // target: SceneObject; local scale, the axes in `mask`
    LocalMove,      // target: SceneObject; local position, the axes in `mask`
    LocalRotate,    // target: SceneObject; local rotation to `to` (a quaternion x, y, z, w), shortest way
    ShakeRotation,  // target: SceneObject; shakes about the start rotation and returns to it
};

// Rotation shake, in the game's terms: duration seconds, strength degrees per axis, vibrato shakes
// per second, randomness 0..180 degrees of how far each swing may stray from straight back.
struct ShakeDef {
    float duration = 1.0f;
    Vec3 strength{90.0f};
    int vibrato = 10;
    float randomness = 90.0f;
    bool fadeOut = true;  // swings shrink to nothing by the end
};

struct TweenSpec {
    TweenKind kind = TweenKind::Value;
    Ref<RefTarget> target;
    float duration = 0.0f;  // seconds (negative and NaN count as 0: done on the first update)
    Vec4 to{0.0f};
    uint8_t mask = 0x0f;    // Value/Scale/LocalMove: components written (bit 0 = x)
    // Value only. Called only while the target lives, so they may capture a pointer to it. `get` is
    // read once, when the tween starts (after its delay).
    std::function<Vec4()> get;
    std::function<void(const Vec4&)> set;
    ShakeDef shake;  // ShakeRotation only
};

}  // namespace engine

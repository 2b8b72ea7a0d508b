#pragma once
// Starting tweens. Each builder reads the start value when the tween starts (after its delay) and
// returns a handle for chaining setters (Tween.h): ease, delay, clock, completion.
//
//     Tweens::Scale(text.Transform(), 1.2f, 0.2f).SetEase(Ease::OutBounce).OnComplete([&] {
//         Tweens::Scale(text.Transform(), 1.0f, 0.2f).SetEase(Ease::OutBounce);
//     });
//
// Defaults: Ease::Default (out-quad; shakes: linear), unscaled time, no delay. A tween dies with
// its target object (no completion then). Durations are seconds. Other layers add their own
// builders over FloatTo/ColorTo (ui images: UiTweens; camera field of view: the render layer).
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSpec.h"

namespace engine {

class Transform;

class Tweens {
public:
    // Local scale: uniform, all three axes, or one axis (the others are left free).
    static Tween Scale(Transform& transform, float to, float duration);
    static Tween Scale(Transform& transform, const Vec3& to, float duration);
    static Tween ScaleX(Transform& transform, float to, float duration);
    static Tween ScaleY(Transform& transform, float to, float duration);
    static Tween ScaleZ(Transform& transform, float to, float duration);
    static Tween LocalMove(Transform& transform, const Vec3& to, float duration);
    // Local rotation to Euler angles in degrees (or a rotation), always the shortest way round.
    static Tween LocalRotate(Transform& transform, const Vec3& toEulerDegrees, float duration);
    static Tween LocalRotate(Transform& transform, const Quat& to, float duration);
    // Shakes the local rotation about where it is and returns to it at the end.
    static Tween ShakeRotation(Transform& transform, const ShakeDef& def);
    static Tween ShakeRotation(Transform& transform, float duration, float strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);

    // Any float or colour bound to a target object or component: `get` is read once at the start,
    // `set` written every frame; both are called only while `target` lives.
    static Tween FloatTo(RefTarget& target, std::function<float()> get, std::function<void(float)> set,
                         float to, float duration);
    static Tween ColorTo(RefTarget& target, std::function<Color()> get, std::function<void(const Color&)> set,
                         const Color& to, float duration);
    // The general form every builder goes through.
    static Tween Start(TweenSpec def);

    // Stops every tween on the object (or component); returns how many. With `complete`, each
    // writes its end value and runs its completion.
    static int Kill(const RefTarget& target, bool complete = false);
    static size_t ActiveCount();
};

}  // namespace engine

/*
 * Turns the convenient calls of game code into a TweenSpec and passes it to the TweenSystem. The
 * transform builders share TransformSpec and differ in kind, end value and axis mask; FloatTo and
 * ColorTo wrap a getter and setter as a Value tween. Start is the common exit, and without an
 * installed system it returns an empty handle, on which chained setters do nothing.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

namespace {
// The tween is bound to the object that owns the transform, so Kill on that object finds it. The
// default mask 0x07 covers x, y and z.
TweenSpec TransformSpec(TweenKind kind, Transform& t, const Vec4& to, float duration, uint8_t mask = 0x07) {
    TweenSpec s;
    s.kind = kind;
    s.target = Ref<RefTarget>(&t.Object());
    s.to = to;
    s.duration = duration;
    s.mask = mask;
    return s;
}
}  // namespace

Tween Tweens::Start(TweenSpec def) {
    TweenSystem* s = TweenSystem::Current();
    return s ? s->Start(std::move(def)) : Tween{};
}

Tween Tweens::Scale(Transform& t, float to, float duration) { return Scale(t, Vec3(to), duration); }
Tween Tweens::Scale(Transform& t, const Vec3& to, float duration) {
    return Start(TransformSpec(TweenKind::Scale, t, Vec4(to, 0.0f), duration));
}
// The zeros for y and z are never written, because mask 0x01 lets only x through; ScaleY and
// ScaleZ do the same with bits 1 and 2.
Tween Tweens::ScaleX(Transform& t, float to, float duration) {
    return Start(TransformSpec(TweenKind::Scale, t, Vec4(to, 0, 0, 0), duration, 0x01));
}
Tween Tweens::ScaleY(Transform& t, float to, float duration) {
    return Start(TransformSpec(TweenKind::Scale, t, Vec4(0, to, 0, 0), duration, 0x02));
}
Tween Tweens::ScaleZ(Transform& t, float to, float duration) {
    return Start(TransformSpec(TweenKind::Scale, t, Vec4(0, 0, to, 0), duration, 0x04));
}
Tween Tweens::LocalMove(Transform& t, const Vec3& to, float duration) {
    return Start(TransformSpec(TweenKind::LocalMove, t, Vec4(to, 0.0f), duration));
}
Tween Tweens::LocalRotate(Transform& t, const Vec3& toEulerDegrees, float duration) {
    return LocalRotate(t, EulerDegrees(toEulerDegrees), duration);
}
Tween Tweens::LocalRotate(Transform& t, const Quat& to, float duration) {
    // Normalized because the interpolation needs a unit rotation and the end value is written as
    // it stands. A zero quaternion has no direction and must not be passed.
    const Quat q = glm::normalize(to);
    return Start(TransformSpec(TweenKind::LocalRotate, t, Vec4(q.x, q.y, q.z, q.w), duration));
}
Tween Tweens::ShakeRotation(Transform& t, const ShakeDef& def) {
    // The end value stays zero and unused: a shake finishes on the rotation it read at its start.
    TweenSpec s = TransformSpec(TweenKind::ShakeRotation, t, Vec4(0.0f), def.duration);
    s.shake = def;
    return Start(std::move(s));
}
Tween Tweens::ShakeRotation(Transform& t, float duration, float strength, int vibrato, float randomness,
                            bool fadeOut) {
    return ShakeRotation(t, ShakeDef{.duration = duration,
                                     .strength = Vec3(strength),
                                     .vibrato = vibrato,
                                     .randomness = randomness,
                                     .fadeOut = fadeOut});
}

Tween Tweens::FloatTo(RefTarget& target, std::function<float()> get, std::function<void(float)> set, float to,
                      float duration) {
    TweenSpec s;
    s.kind = TweenKind::Value;
    s.target = Ref<RefTarget>(&target);
    s.to = Vec4(to, 0, 0, 0);
    s.duration = duration;
    s.mask = 0x01;
    // The system works on four floats, so the single float travels in x and the other components
    // are padding that the setter ignores.
    s.get = [get = std::move(get)] { return Vec4(get(), 0, 0, 0); };
    s.set = [set = std::move(set)](const Vec4& v) { set(v.x); };
    return Start(std::move(s));
}

Tween Tweens::ColorTo(RefTarget& target, std::function<Color()> get, std::function<void(const Color&)> set,
                      const Color& to, float duration) {
    TweenSpec s;
    s.kind = TweenKind::Value;
    s.target = Ref<RefTarget>(&target);
    s.to = to;
    s.duration = duration;
    // No wrapping is needed, as the colour functions are assigned directly to the four-component
    // ones; alpha is animated along with the rest.
    s.get = std::move(get);
    s.set = std::move(set);
    return Start(std::move(s));
}

// Looks the system up directly instead of through TweenSystem::Current, which logs an error:
// having no runtime or system simply means that nothing was stopped. The match is by handle, so
// tweens bound to a component are not found through its object.
int Tweens::Kill(const RefTarget& target, bool complete) {
    if (!Runtime::Exists()) return 0;
    TweenSystem* s = Runtime::Current().Find<TweenSystem>();
    return s ? s->KillTarget(target.GetHandle(), complete) : 0;
}

size_t Tweens::ActiveCount() {
    if (!Runtime::Exists()) return 0;
    TweenSystem* s = Runtime::Current().Find<TweenSystem>();
    return s ? s->ActiveCount() : 0;
}

}  // namespace engine

/*
 * OnFirstFrame resolves the bones and the agent once; OnAfterAnimation then settles one goal point
 * per frame and has AimAtTarget turn bone after bone towards it. Each turn reads the barrel's axis
 * afresh, so a bone corrects only what the earlier ones left over. The two static functions at the
 * end do the vector work and hold the handling of zero and opposite vectors.
 */
#include "game/armed/WeaponIK.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/animation/AnimationController.h"
#include "engine/core/Log.h"
#include "game/armed/AIAgent.h"

namespace game {
namespace {
constexpr float kTiny = 1e-6f;

engine::Vec3 AnyPerpendicular(const engine::Vec3& v) {
    // The cross product shrinks to nothing for parallel vectors, so the right axis gives way to
    // the up axis once v lies near x: (1, 0, 0) is crossed with up.
    const engine::Vec3 axis = std::abs(v.x) < 0.9f ? engine::kRight : engine::kUp;
    return glm::normalize(glm::cross(v, axis));
}
}  // namespace

void WeaponIK::Describe(engine::Describer<WeaponIK>& d) {
    d.Field("Target", &WeaponIK::Target);
    d.Field("AImPoint", &WeaponIK::AImPoint);
    d.Field("Iteration", &WeaponIK::Iteration);
    d.Field("Weight", &WeaponIK::Weight);
    d.Field("humanBones", &WeaponIK::humanBones);
    d.Field("BoneTransforms", &WeaponIK::BoneTransforms);
    d.Field("AngleLimit", &WeaponIK::AngleLimit);
    d.Field("DistanceLimit", &WeaponIK::DistanceLimit);
    d.Field("AI", &WeaponIK::AI);
    d.Field("Offset", &WeaponIK::Offset);
}

void WeaponIK::OnFirstFrame() {
    engine::AnimationController* anim = Object().GetComponent<engine::AnimationController>();
    // One slot per configured bone, left empty where the bone is missing, so index i pairs a bone
    // with its weight in both lists.
    BoneTransforms.assign(humanBones.size(), {});
    for (size_t i = 0; i < humanBones.size(); ++i) {
        engine::SceneObject* bone = anim ? anim->GetBone(humanBones[i].bones) : nullptr;
        if (bone)
            BoneTransforms[i] = bone;
        else
            engine::Log::Error(fmt::format("content error: {}: WeaponIK has no bone {}; it is skipped",
                                           Object().Path(), engine::HumanBoneName(humanBones[i].bones)));
    }
    AI = Object().GetComponent<AIAgent>();
    if (AIAgent* ai = AI.Get()) Target = ai->Player;
}

void WeaponIK::OnAfterAnimation() {
    AIAgent* ai = AI.Get();
    if (!ai || !ai->EnemyDetcted || !ai->isAlive) return;
    engine::Log::Info("Pointing Weapon toward Player");
    if (!AImPoint || !ai->Player) return;
    // Taken once before the passes: the fade depends on the barrel's direction, which the passes
    // themselves change.
    const engine::Vec3 p = GetTargetPosition();
    const size_t n = std::min(BoneTransforms.size(), humanBones.size());
    for (int it = 0; it < Iteration; ++it)
        for (size_t i = 0; i < n; ++i)
            if (engine::SceneObject* bone = BoneTransforms[i].Get())
                AimAtTarget(*bone, p, humanBones[i].Weight * Weight);
}

engine::Vec3 WeaponIK::GetTargetPosition() {
    engine::SceneObject* aim = AImPoint.Get();
    if (AIAgent* ai = AI.Get()) Target = ai->Player;
    engine::SceneObject* t = Target.Get();
    if (!aim) return t ? t->Transform().Position() + Offset : engine::Vec3(0.0f);
    const engine::Vec3 origin = aim->Transform().Position();
    const engine::Vec3 A = aim->Transform().Forward();
    if (!t) return origin + A;
    const engine::Vec3 T = t->Transform().Position() + Offset - origin;
    float b = 0.0f;
    const float len = glm::length(T);
    const float angle = len > kTiny ? engine::AngleDegrees(T, A) : 0.0f;
    // b is the share of the way from the target back to the barrel's own direction. With
    // AngleLimit 90, an angle of 115 adds 25 / 50 = 0.5, and from 140 on the gun keeps its
    // direction; closeness adds to the same sum, which SlerpVectors clamps to 1.
    if (angle > AngleLimit) b += (angle - AngleLimit) / 50.0f;
    if (len < DistanceLimit) b += DistanceLimit - len;
    return origin + SlerpVectors(T, A, b);
}

void WeaponIK::AimAtTarget(engine::SceneObject& bone, const engine::Vec3& p, float w) {
    engine::SceneObject* aim = AImPoint.Get();
    if (!aim) return;
    const engine::Vec3 A = aim->Transform().Forward();
    const engine::Vec3 T = p - aim->Transform().Position();
    const engine::Quat R = FromToRotation(A, T);
    const engine::Quat Q = glm::slerp(engine::Quat(1, 0, 0, 0), R, engine::Clamp01(w));
    engine::Transform& t = bone.Transform();
    // Q goes on the left because it is a turn about world axes; normalizing keeps rounding from
    // building up over the passes.
    t.SetRotation(glm::normalize(Q * t.Rotation()));
}

engine::Quat WeaponIK::FromToRotation(const engine::Vec3& from, const engine::Vec3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (!(lf > kTiny) || !(lt > kTiny)) return engine::Quat(1, 0, 0, 0);
    const engine::Vec3 a = from / lf, b = to / lt;
    const float c = glm::dot(a, b);
    if (c > 1.0f - 1e-6f) return engine::Quat(1, 0, 0, 0);
    if (c < -1.0f + 1e-6f) return glm::angleAxis(glm::pi<float>(), AnyPerpendicular(a));
    const engine::Vec3 axis = glm::cross(a, b);
    // Normalizing (1 + cos, cross) yields the half-angle quaternion without trigonometry: for a
    // right angle, (1, axis) becomes w = 0.707, the cosine of 45 degrees.
    return glm::normalize(engine::Quat(1.0f + c, axis.x, axis.y, axis.z));
}

engine::Vec3 WeaponIK::SlerpVectors(const engine::Vec3& a, const engine::Vec3& b, float t) {
    t = engine::Clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    if (!(la > kTiny) || !(lb > kTiny)) return a + (b - a) * t;
    const engine::Vec3 ua = a / la, ub = b / lb;
    const float c = std::clamp(glm::dot(ua, ub), -1.0f, 1.0f);
    const float omega = std::acos(c);
    const float len = la + (lb - la) * t;
    // Nearly equal directions give no dependable cross product, so they are blended linearly.
    if (omega < 1e-4f) return glm::normalize(ua + (ub - ua) * t) * len;
    // Opposite vectors: turn through an arbitrary perpendicular plane.
    const engine::Vec3 axis = c < -1.0f + 1e-6f ? AnyPerpendicular(ua) : glm::normalize(glm::cross(ua, ub));
    return glm::angleAxis(omega * t, axis) * ua * len;
}

}  // namespace game

/*
 * Carries a projectile to one impact, by collision or by steering. Steer sets the point and takes
 * the body out of physics; OnFrame then moves it along the line until it is near. Both ways end in
 * Impact, where hit_ stops a second effect.
 */
#include "game/player/BulletHitEffect.h"

#include <cmath>

#include "engine/core/Instantiate.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"

namespace game {

void BulletHitEffect::Describe(engine::Describer<BulletHitEffect>& d) {
    d.Field("HitEffect", &BulletHitEffect::HitEffect);
    d.Field("LifeTime", &BulletHitEffect::LifeTime);
    d.Field("HitPos", &BulletHitEffect::HitPos);
    d.Field("TargetFound", &BulletHitEffect::TargetFound);
    d.Field("Target", &BulletHitEffect::Target);
    d.Field("Speed", &BulletHitEffect::Speed);
}

void BulletHitEffect::OnCreate() {
    // Read once at creation: a later change to LifeTime has no effect, and a negative or
    // non-finite one counts as 0.
    const float life = std::isfinite(LifeTime) && LifeTime > 0.0f ? LifeTime : 0.0f;
    engine::World::Current().Destroy(&Object(), life);
}

void BulletHitEffect::Steer(const engine::Vec3& point, engine::SceneObject* target) {
    HitPos = point;
    TargetFound = true;
    Target = target;
    HoldBody();  // before the next physics step can pull it down
}

void BulletHitEffect::HoldBody() {
    // The IsKinematic test makes the repeated calls from OnFrame do nothing once the body is held.
    if (auto* rb = GetComponent<engine::RigidBody>(); rb && !rb->IsKinematic()) {
        rb->SetVelocity(engine::Vec3(0.0f));
        rb->SetUseGravity(false);
        rb->SetIsKinematic(true);
    }
}

void BulletHitEffect::OnFrame() {
    if (!TargetFound || hit_) return;
    HoldBody();  // steered: physics must not pull it down or push it off the line (fields set by a tool)
    engine::Transform& t = Transform();
    const engine::Vec3 to = HitPos - t.Position();
    const float dist = glm::length(to);
    const float step = std::isfinite(Speed) ? std::max(Speed, 0.0f) : 0.0f;
    // With Speed 1 and 10 units to go this moves a tenth of the way; with one step or less left it
    // lands on HitPos, so it cannot overshoot.
    if (dist > 0.0f && std::isfinite(dist)) t.SetPosition(dist <= step ? HitPos : t.Position() + to * (step / dist));
    // From 2.5 units away Speed 1 leaves 1.5, which is under kArriveDistance, so the impact comes
    // this frame.
    if (glm::length(HitPos - t.Position()) < kArriveDistance) Impact();
}

void BulletHitEffect::OnCollisionEnter(const engine::Collision&) { Impact(); }

void BulletHitEffect::Impact() {
    if (hit_) return;  // one effect per projectile
    hit_ = true;
    engine::Transform& t = Transform();
    if (HitEffect)
        if (engine::SceneObject* e = engine::Instantiate(HitEffect, t.Position(), t.Rotation()))
            engine::World::Current().Destroy(e, kEffectSeconds);
    engine::World::Current().Destroy(&Object());
}

}  // namespace game

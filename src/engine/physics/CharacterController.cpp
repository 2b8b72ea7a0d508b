/*
 * Moves a capsule for game code and remembers the outcome. The sweep itself runs in PhysicsWorld;
 * this code handles the case outside the world, adds gravity in SimpleMove and shifts the object
 * when the capsule is resized. The collision flags of one Move decide whether the next SimpleMove
 * counts as grounded, so the two calls depend on each other across frames.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

using physics_internal::PhysicsWorld;

using physics_internal::CurrentWorld;

void CharacterController::Describe(Describer<CharacterController>& d) {
    d.Inherit<Collider>();
    d.Field("height", &CharacterController::height_);
    d.Field("radius", &CharacterController::radius_);
    d.Field("slopeLimit", &CharacterController::slopeLimit_);
    d.Field("stepOffset", &CharacterController::stepOffset_);
    d.Field("skinWidth", &CharacterController::skinWidth_);
    d.Field("minMoveDistance", &CharacterController::minMoveDistance_);
}

CollisionFlags CharacterController::Move(const Vec3& delta) {
    PhysicsWorld* w = CurrentWorld();
    if (!w || !InWorld()) {
        // Out of the world the controller moves freely, touching nothing.
        if (IsFinite(delta)) Object().Transform().Translate(delta);
        const float dt = Time::DeltaTime();
        // A zero time step gives zero velocity instead of a division by zero.
        velocity_ = dt > 0 ? delta / dt : Vec3(0.0f);
        collisionFlags_ = CollisionFlags::None;
        return collisionFlags_;
    }
    return w->MoveController(*this, delta);
}

bool CharacterController::SimpleMove(const Vec3& speed) {
    const float dt = Time::DeltaTime();
    // These are still the flags of the previous Move. When airborne, gravity joins the fall
    // velocity before the displacement is computed: at 9.81 downwards and dt 0.1, the first step
    // has fall velocity -0.981 and drops 0.0981.
    if (IsGrounded())
        fallVelocity_ = Vec3(0.0f);
    else
        fallVelocity_ += Physics::Gravity() * dt;
    Move(Vec3(speed.x, 0.0f, speed.z) * dt + fallVelocity_ * dt);
    return IsGrounded();
}

void CharacterController::KeepBottom(float oldHeight, float oldRadius) {
    // Bottom of the capsule below the centre, in local units: the larger of half the height and
    // the radius (a short capsule is a sphere).
    const float oldBottom = std::max(oldHeight * 0.5f, oldRadius);
    // height_ and radius_ already hold the new values here, so the setters must assign before
    // calling. Height 2 to 1 with radius 0.5 and scale 1: the bottom goes from 1.0 to 0.5 below
    // the centre, and the object moves by -0.5, leaving the bottom in place.
    const float newBottom = std::max(height_ * 0.5f, radius_);
    if (!std::isfinite(oldBottom) || !std::isfinite(newBottom) || oldBottom == newBottom) return;
    const float sy = std::abs(Object().Transform().LossyScale().y);
    Object().Transform().Translate(Vec3(0.0f, (newBottom - oldBottom) * sy, 0.0f));
}

void CharacterController::SetHeight(float h) {
    const float old = height_;
    height_ = h;
    // Shifts the object before Refresh, so the world re-reads the new shape and position together.
    // An invalid height is stored but moves nothing.
    if (InWorld() && h > 0 && std::isfinite(h)) KeepBottom(old, radius_);
    Refresh();
}

void CharacterController::SetRadius(float r) {
    const float old = radius_;
    radius_ = r;
    if (InWorld() && r > 0 && std::isfinite(r)) KeepBottom(height_, old);
    Refresh();
}

void CharacterController::SetSlopeLimit(float degrees) { slopeLimit_ = std::clamp(degrees, 0.0f, 90.0f); }
// With the limit as first argument, std::max also turns a NaN into that limit.
void CharacterController::SetStepOffset(float h) { stepOffset_ = std::max(0.0f, h); }
void CharacterController::SetSkinWidth(float w) { skinWidth_ = std::max(0.0001f, w); }

void CharacterController::Teleport(const Vec3& position) {
    if (PhysicsWorld* w = CurrentWorld(); w && InWorld()) {
        w->TeleportController(*this, position);
    } else {
        Object().Transform().SetPosition(position);
    }
    // IsGrounded is false from here until a Move reports ground again.
    collisionFlags_ = CollisionFlags::None;
    velocity_ = Vec3(0.0f);
}

Collider::ShapeParams CharacterController::Params() const {
    ShapeParams p;
    p.kind = ShapeKind::Capsule;
    p.radius = radius_;
    p.height = height_;
    p.direction = 1;
    return p;
}

}  // namespace engine

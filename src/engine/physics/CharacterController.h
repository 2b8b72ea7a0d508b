#pragma once
// An upright capsule moved by game code with Move(delta): it sweeps, slides along walls and
// walkable slopes, steps over ledges up to `stepOffset`, does not climb slopes steeper than
// `slopeLimit`, and keeps `skinWidth` of clearance from what it touches. It is a collider: rays and
// overlaps find it, it sets off triggers, and dynamic bodies collide with it (it is not pushed back).
// The capsule ignores the object's rotation; it scales with the object.
#include "engine/physics/Collider.h"

namespace engine {

class CharacterController : public Collider {
public:
    static void Describe(Describer<CharacterController>& d);

    // Moves by `delta` (world units) and returns what it touched. Colliders touched are reported to
    // this object's components (OnControllerHit) before Move returns.
    CollisionFlags Move(const Vec3& delta);
    // Move(velocity x dt) plus gravity when airborne; velocity in metres per second, ignores its y.
    bool SimpleMove(const Vec3& speed);

    bool IsGrounded() const { return Any(collisionFlags_ & CollisionFlags::Below); }
    CollisionFlags GetCollisionFlags() const { return collisionFlags_; }
    // Displacement of the last Move divided by the time step it ran in, metres per second.
    Vec3 Velocity() const { return velocity_; }

    float Height() const { return height_; }
    // Keeps the bottom of the capsule where it is, so a grounded controller stays on the floor.
    void SetHeight(float h);
    float Radius() const { return radius_; }
    void SetRadius(float r);
    float SlopeLimit() const { return slopeLimit_; }  // degrees, 0..90
    void SetSlopeLimit(float degrees);
    float StepOffset() const { return stepOffset_; }  // world units
    void SetStepOffset(float h);
    float SkinWidth() const { return skinWidth_; }  // world units
    void SetSkinWidth(float w);
    // Moves the controller to a position at once (no sweep) and clears the collision flags.
    void Teleport(const Vec3& position);

    ShapeParams Params() const override;

private:
    friend class physics_internal::PhysicsWorld;
    void KeepBottom(float oldHeight, float oldRadius);

    float height_ = 2.0f;
    float radius_ = 0.5f;
    float slopeLimit_ = 45.0f;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.02f;
    float minMoveDistance_ = 0.0f;
    CollisionFlags collisionFlags_ = CollisionFlags::None;
    Vec3 velocity_{0.0f};
    Vec3 fallVelocity_{0.0f};  // SimpleMove's gravity
};

}  // namespace engine

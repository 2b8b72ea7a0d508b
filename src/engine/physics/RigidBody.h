#pragma once
// A body moved by the physics step. Its shape is made of the non-trigger colliders on its object
// and on descendants that have no rigid body of their own. Dynamic bodies write their pose to the
// object's transform after every step; kinematic bodies follow the transform (or MovePosition /
// MoveRotation) and push dynamic bodies without being pushed. A non-positive or non-finite mass
// leaves a dynamic body static (kinematic) with one error line.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

namespace physics_internal {
struct BodyEntry;
class PhysicsWorld;
}  // namespace physics_internal

class RigidBody : public Component {
public:
    ~RigidBody() override;
    static void Describe(Describer<RigidBody>& d);

    float Mass() const { return mass_; }  // kilograms
    void SetMass(float kg);
    // Linear drag, 1/seconds: velocity shrinks by 1 / (1 + drag x dt) per step.
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    // A dynamic body slower than both of these (m/s, rad/s) for two seconds, together with every
    // body it is joined to or rests on, falls asleep until something touches it. Jointed bodies
    // such as ragdolls settle with a little jitter and need higher values than a crate.
    float SleepLinearSpeed() const { return sleepLinearSpeed_; }
    float SleepAngularSpeed() const { return sleepAngularSpeed_; }
    void SetSleepSpeeds(float linear, float angular);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool IsKinematic() const { return isKinematic_; }
    // Takes effect at once: a body made dynamic keeps the velocity it is given afterwards.
    void SetIsKinematic(bool kinematic);
    // BodyConstraints bits (world axes). Freezing also drops the velocity along the frozen axes.
    uint32_t Constraints() const { return static_cast<uint32_t>(constraints_); }
    void SetConstraints(uint32_t bits);
    void SetConstraints(BodyConstraints c) { SetConstraints(static_cast<uint32_t>(c)); }
    // Centre of mass in the object's local frame. Until set, it is the volume-weighted centre of the
    // body's colliders.
    Vec3 CenterOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const Vec3& local);
    void ResetCenterOfMass();
    Vec3 WorldCenterOfMass() const;

    // Metres per second, of the centre of mass. Given to a kinematic or disabled body, it is kept
    // for when the body becomes dynamic.
    Vec3 Velocity() const;
    void SetVelocity(const Vec3& v);
    // Radians per second, world axes.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    // A push away from `center` that falls off linearly to zero at `radius`; `upwards` lifts the
    // apparent centre below the body by that many metres.
    void AddExplosionForce(float force, const Vec3& center, float radius, float upwards = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // Kinematic bodies: the pose to reach at the next step (contacts see the motion as velocity).
    // On a dynamic body this teleports it.
    void MovePosition(const Vec3& position);
    void MoveRotation(const Quat& rotation);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();
    bool InWorld() const { return entry_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsWritten() override;

private:
    friend class physics_internal::PhysicsWorld;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float sleepLinearSpeed_ = 0.8f;
    float sleepAngularSpeed_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = 0;  // BodyConstraints bits
    Vec3 centerOfMass_{0.0f};
    bool automaticCenterOfMass_ = true;
    // Velocities given while the body is out of the world, applied when it enters.
    Vec3 pendingVelocity_{0.0f};
    Vec3 pendingAngularVelocity_{0.0f};
    physics_internal::BodyEntry* entry_ = nullptr;
};

}  // namespace engine

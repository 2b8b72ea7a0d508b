#pragma once
// A ray-cast wheel on the rigid body of this object or an ancestor (a car body). The wheel hangs
// from this object's origin along the body's down axis: the suspension extends up to
// `suspensionDistance`, the tyre has `radius`. Motor torque drives it (newton metres, positive
// forward along the body's +Z), brake torque slows it, steer angle turns it about the body's up axis
// (degrees, positive to the right). Wheels act only while their body is dynamic.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class RigidBody;

namespace physics_internal {
class PhysicsWorld;
struct WheelEntry;
}  // namespace physics_internal

class WheelCollider : public Component {
public:
    ~WheelCollider() override;
    static void Describe(Describer<WheelCollider>& d);

    float radius = 0.5f;              // metres
    float suspensionDistance = 0.3f;  // metres of travel below the rest point
    float suspensionSpring = 35000;   // newtons per metre
    float suspensionDamper = 4500;    // newton seconds per metre
    float forwardFriction = 10.5f;    // tyre grip, about 10 for a road tyre
    float motorTorque = 0;            // newton metres
    float brakeTorque = 0;            // newton metres
    float steerAngle = 0;             // degrees

    // Revolutions per minute of the tyre (positive rolling forward).
    float Rpm() const { return rpm_; }
    bool IsGrounded() const { return grounded_; }
    // World pose of the tyre's centre, with its spin and steer.
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    RigidBody* AttachedRigidBody() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_internal::PhysicsWorld;
    float rpm_ = 0;
    bool grounded_ = false;
    Vec3 posePosition_{0.0f};
    Quat poseRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    physics_internal::WheelEntry* entry_ = nullptr;
};

}  // namespace engine

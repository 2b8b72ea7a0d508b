/*
 * Ties a wheel's settings to an entry in the physics world, which is added on enable and removed
 * on disable or destruction. The tuning fields are public and plain, so writing one calls nothing
 * here. Pose and body queries prefer what the world holds and fall back to the scene hierarchy.
 */
#include "engine/physics/WheelCollider.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

using physics_internal::PhysicsWorld;

using physics_internal::CurrentWorld;

WheelCollider::~WheelCollider() {
    if (entry_)
        if (PhysicsWorld* w = CurrentWorld()) w->RemoveWheel(*this);
    entry_ = nullptr;
}

void WheelCollider::Describe(Describer<WheelCollider>& d) {
    d.Field("radius", &WheelCollider::radius);
    d.Field("suspensionDistance", &WheelCollider::suspensionDistance);
    d.Field("suspensionSpring", &WheelCollider::suspensionSpring);
    d.Field("suspensionDamper", &WheelCollider::suspensionDamper);
    d.Field("forwardFriction", &WheelCollider::forwardFriction);
    d.Field("motorTorque", &WheelCollider::motorTorque);
    d.Field("brakeTorque", &WheelCollider::brakeTorque);
    d.Field("steerAngle", &WheelCollider::steerAngle);
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    // Having an entry is not enough: while its index is negative the stored pose is not used, and
    // the object's own transform is returned.
    if (entry_ && entry_->index >= 0) {
        position = posePosition_;
        rotation = poseRotation_;
        return;
    }
    position = Object().Transform().Position();
    rotation = Object().Transform().Rotation();
}

RigidBody* WheelCollider::AttachedRigidBody() const {
    // Without an entry bound to a body, the answer comes from a search of the hierarchy and may be
    // null.
    return entry_ && entry_->body ? entry_->body->component : Object().GetComponentInParent<RigidBody>();
}

void WheelCollider::OnEnable() {
    if (PhysicsWorld* w = CurrentWorld()) w->AddWheel(*this);
}

void WheelCollider::OnDisable() {
    if (PhysicsWorld* w = CurrentWorld()) w->RemoveWheel(*this);
}

}  // namespace engine

// Wheel colliders: Bullet's ray-cast vehicle on the wheels' rigid body. Our rays skip the car's own
// colliders; content units (newtons per metre, newton metres) are turned into Bullet's per-mass
// suspension terms and wheel forces here.
#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine::physics_internal {

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    return world.VehicleRay(body, from, to, result);
}

// Answers Bullet's suspension ray with the engine's own Raycast. Bullet takes a null return as a
// miss and a non-null one as ground contact, so each hit must return some body.
void* PhysicsWorld::VehicleRay(BodyEntry& b, const btVector3& from, const btVector3& to,
                               btVehicleRaycaster::btVehicleRaycasterResult& result) {
    const Vec3 f = ToVec(from), d = ToVec(to - from);
    const float len = glm::length(d);
    const QueryFilter filter{nullptr, &b};
    const auto hit = Raycast(f, d, len, 0xFFFFFFFFu, false, &filter);
    // Written as a negated comparison so that a NaN length also counts as a miss; a zero length
    // would divide by zero below.
    if (!hit || !(len > 0.0f)) return nullptr;
    result.m_hitPointInWorld = ToBt(hit->point);
    result.m_hitNormalInWorld = ToBt(hit->normal);
    // Fraction of the ray, not metres: a hit 0.3 along a 0.6 ray gives 0.5.
    result.m_distFraction = hit->distance / len;
    if (hit->rigidbody && hit->rigidbody->entry_ && hit->rigidbody->entry_->body) return hit->rigidbody->entry_->body.get();
    // Ground without a rigid body is represented by Bullet's shared fixed body, which keeps the
    // contact non-null.
    return &btTypedConstraint::getFixedBody();
}

// Can be called again for the same wheel: the entry is created once, and a wheel whose parent body
// has no entry yet stays unattached until a later call finds one.
void PhysicsWorld::AddWheel(WheelCollider& w) {
    if (!w.entry_) {
        auto e = std::make_unique<WheelEntry>();
        e->wheel = &w;
        w.entry_ = e.get();
        wheels_.push_back(std::move(e));
    }
    WheelEntry& e = *w.entry_;
    if (e.body) return;
    RigidBody* rb = w.Object().GetComponentInParent<RigidBody>();
    if (!rb || !rb->entry_) return;
    e.body = rb->entry_;
    e.body->wheels.push_back(&e);
    RebuildVehicle(*e.body);
}

void PhysicsWorld::RemoveWheel(WheelCollider& w) {
    WheelEntry* e = w.entry_;
    if (!e) return;
    // Detach and rebuild before the erase below: wheels_ owns the entry, while the body's list
    // holds only a raw pointer to it.
    if (BodyEntry* b = e->body) {
        b->wheels.erase(std::remove(b->wheels.begin(), b->wheels.end(), e), b->wheels.end());
        RebuildVehicle(*b);
    }
    w.entry_ = nullptr;
    std::erase_if(wheels_, [&](const auto& x) { return x.get() == e; });
}

// Bullet's vehicle can add wheels but not remove them, so a change to the wheel list builds a new
// vehicle.
void PhysicsWorld::RebuildVehicle(BodyEntry& b) {
    if (b.vehicle) {
        // The world keeps a raw pointer to the action, so it must be taken out before the vehicle
        // is destroyed. The condition mirrors the one that adds it at the end.
        if (b.inWorld && !b.kinematic) dynamics_.removeAction(b.vehicle.get());
        b.vehicle.reset();
    }
    // An index of -1 marks a wheel as absent from the vehicle; it stays so if the function returns
    // early, and both update passes check for it.
    for (WheelEntry* w : b.wheels) w->index = -1;
    b.vehicleDirty = false;
    if (b.wheels.empty() || !b.body) return;
    if (!b.raycaster) b.raycaster = std::make_unique<VehicleRaycaster>(*this, b);
    b.vehicle = std::make_unique<btRaycastVehicle>(b.tuning, b.body.get(), b.raycaster.get());
    b.vehicle->setCoordinateSystem(0, 1, 2);
    const btTransform comInv = BodyTransformFromObject(b).inverse();
    for (WheelEntry* we : b.wheels) {
        const WheelCollider& w = *we->wheel;
        // Bullet wants the mount point in the chassis body's frame, so the wheel's world position
        // goes through the inverse body transform. Positive z there marks a front wheel.
        const btVector3 cp = comInv * ToBt(w.Object().Transform().Position());
        b.vehicle->addWheel(cp, btVector3(0, -1, 0), btVector3(-1, 0, 0), std::max(0.0f, w.suspensionDistance),
                            std::max(0.01f, w.radius), b.tuning, cp.z() > 0);
        we->index = b.vehicle->getNumWheels() - 1;
    }
    if (b.inWorld && !b.kinematic) dynamics_.addAction(b.vehicle.get());
}

// Copies the current wheel settings into Bullet. Mount points are not refreshed here; they change
// only in a rebuild.
void PhysicsWorld::UpdateWheels(float dt) {
    for (BodyEntry* bp : dynamicBodies_) {  // cars are dynamic bodies in the world
        BodyEntry& b = *bp;
        if (!b.vehicle) continue;
        const float invMass = b.body->getInvMass();
        const float mass = invMass > 0 ? 1.0f / invMass : 1.0f;
        for (WheelEntry* we : b.wheels) {
            if (we->index < 0) continue;
            const WheelCollider& w = *we->wheel;
            btWheelInfo& info = b.vehicle->getWheelInfo(we->index);
            // The floor of 0.01 also keeps the torque divisions below finite.
            const float radius = std::isfinite(w.radius) ? std::max(0.01f, w.radius) : 0.5f;
            const float travel = std::isfinite(w.suspensionDistance) ? std::max(0.0f, w.suspensionDistance) : 0.3f;
            info.m_wheelsRadius = radius;
            info.m_suspensionRestLength1 = travel;
            info.m_maxSuspensionTravelCm = std::max(1.0f, travel * 100.0f);
            // Bullet multiplies the suspension force by chassis mass, so dividing here cancels
            // that: 35000 N/m on 1400 kg becomes 25, and 0.1 m of compression still pushes with
            // 3500 N.
            info.m_suspensionStiffness = std::max(0.0f, w.suspensionSpring) / mass;
            info.m_wheelsDampingCompression = info.m_wheelsDampingRelaxation = std::max(0.0f, w.suspensionDamper) / mass;
            info.m_frictionSlip = std::max(0.0f, w.forwardFriction);
            // Allows each wheel four times the car's weight; the 6000 N floor takes over below
            // about 153 kg.
            info.m_maxSuspensionForce = std::max(6000.0f, mass * 9.81f * 4.0f);
            const float motor = std::isfinite(w.motorTorque) ? w.motorTorque : 0.0f;
            const float brake = std::isfinite(w.brakeTorque) ? std::max(0.0f, w.brakeTorque) : 0.0f;
            const float steer = std::isfinite(w.steerAngle) ? w.steerAngle : 0.0f;
            b.vehicle->applyEngineForce(motor / radius, we->index);
            // Engine input is a force, but the brake is an impulse limit per step, hence dt: 1500
            // Nm at 0.3 m radius is 5000 N, or 100 Ns over 0.02 s.
            b.vehicle->setBrake(brake / radius * dt, we->index);
            b.vehicle->setSteeringValue(glm::radians(steer), we->index);
            // A sleeping body would not respond to the engine force, so motor torque wakes it.
            if (motor != 0.0f) b.body->activate(true);
        }
    }
}

void PhysicsWorld::UpdateWheelPoses() {
    for (auto& we : wheels_) {
        WheelCollider& w = *we->wheel;
        BodyEntry* b = we->body;
        // A wheel that is not being simulated reports no spin or contact and takes its pose from
        // its scene object.
        if (!b || !b->vehicle || we->index < 0 || b->kinematic || !b->inWorld) {
            w.rpm_ = 0;
            w.grounded_ = false;
            w.posePosition_ = w.Object().Transform().Position();
            w.poseRotation_ = w.Object().Transform().Rotation();
            continue;
        }
        // Read the contact before updating the pose: the update clears it.
        w.grounded_ = b->vehicle->getWheelInfo(we->index).m_raycastInfo.m_isInContact;
        b->vehicle->updateWheelTransform(we->index, false);
        const btWheelInfo& info = b->vehicle->getWheelInfo(we->index);
        const btTransform& t = info.m_worldTransform;
        w.posePosition_ = ToVec(t.getOrigin());
        w.poseRotation_ = ToQuat(t.getRotation());
        // Bullet's wheel turns by deltaRotation radians per step.
        w.rpm_ = info.m_deltaRotation / 0.02f * 60.0f / 6.2831853f;
    }
}

}  // namespace engine::physics_internal

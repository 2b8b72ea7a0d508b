/*
 * Holds a body's settings and passes them, with forces and velocities, to the Bullet body behind
 * entry_. The component keeps its own copy of the settings, so they can change while it is out of
 * the world; each setter stores first and then asks the world to refresh. Velocities go straight
 * to Bullet for a dynamic body and into the pending fields otherwise, while forces on a body that
 * is not dynamic are dropped. Vectors are checked for finite values before they reach Bullet.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

using namespace physics_internal;

using physics_internal::CurrentWorld;

namespace {
// Returns false after logging, and callers then leave with nothing changed. One NaN passed to the
// solver would spread through contacts and joints to other bodies.
bool CheckFinite(const RigidBody& b, const Vec3& v, const char* what) {
    if (IsFinite(v)) return true;
    Log::Error(std::string("physics: ") + what + " on the rigid body of '" + b.Object().Path() +
               "' is not finite; ignored");
    return false;
}
}  // namespace

RigidBody::~RigidBody() {
    // The world refers to this component while entry_ is set, so a body destroyed while still in
    // it must be removed first. With no live world there is nothing to call.
    if (entry_)
        if (PhysicsWorld* w = CurrentWorld()) w->RemoveBody(*this);
    entry_ = nullptr;
}

void RigidBody::Describe(Describer<RigidBody>& d) {
    d.Field("mass", &RigidBody::mass_);
    d.Field("drag", &RigidBody::drag_);
    d.Field("angularDrag", &RigidBody::angularDrag_);
    d.Field("sleepLinearSpeed", &RigidBody::sleepLinearSpeed_);
    d.Field("sleepAngularSpeed", &RigidBody::sleepAngularSpeed_);
    d.Field("useGravity", &RigidBody::useGravity_);
    d.Field("isKinematic", &RigidBody::isKinematic_);
    d.Field("constraints", &RigidBody::constraints_);
    d.Field("centerOfMass", &RigidBody::centerOfMass_);
    d.Field("automaticCenterOfMass", &RigidBody::automaticCenterOfMass_);
    d.Action("WakeUp", [](RigidBody& b) { b.WakeUp(); });
}

void RigidBody::OnEnable() {
    if (PhysicsWorld* w = CurrentWorld()) w->AddBody(*this);
}

void RigidBody::OnDisable() {
    if (PhysicsWorld* w = CurrentWorld()) w->RemoveBody(*this);
}

// Call this after the field is stored, since the world is handed the component and not the new
// value. Out of the world the stored field is enough.
static void Refresh(RigidBody& b, bool inWorld) {
    if (!inWorld) return;
    if (PhysicsWorld* w = CurrentWorld()) w->RefreshBody(b);
}

// Describe exposes the members directly, so writes through it bypass the setters; this one refresh
// stands in for theirs.
void RigidBody::OnFieldsWritten() { Refresh(*this, entry_ != nullptr); }

void RigidBody::SetMass(float kg) {
    mass_ = kg;
    Refresh(*this, entry_ != nullptr);
}
void RigidBody::SetDrag(float drag) {
    drag_ = drag;
    Refresh(*this, entry_ != nullptr);
}
void RigidBody::SetAngularDrag(float drag) {
    angularDrag_ = drag;
    Refresh(*this, entry_ != nullptr);
}
void RigidBody::SetSleepSpeeds(float linear, float angular) {
    sleepLinearSpeed_ = linear;
    sleepAngularSpeed_ = angular;
    Refresh(*this, entry_ != nullptr);
}
void RigidBody::SetUseGravity(bool on) {
    useGravity_ = on;
    Refresh(*this, entry_ != nullptr);
}
void RigidBody::SetIsKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    Refresh(*this, entry_ != nullptr);
}
void RigidBody::SetConstraints(uint32_t bits) {
    constraints_ = static_cast<int>(bits);
    Refresh(*this, entry_ != nullptr);
}
void RigidBody::SetCenterOfMass(const Vec3& local) {
    if (!CheckFinite(*this, local, "the centre of mass")) return;
    centerOfMass_ = local;
    automaticCenterOfMass_ = false;
    // Set before the refresh, so that RefreshBody already finds the entry marked.
    // ResetCenterOfMass keeps the same order.
    if (entry_) entry_->dirty = true;
    Refresh(*this, entry_ != nullptr);
}
void RigidBody::ResetCenterOfMass() {
    automaticCenterOfMass_ = true;
    if (entry_) entry_->dirty = true;
    Refresh(*this, entry_ != nullptr);
}

Vec3 RigidBody::WorldCenterOfMass() const {
    // Bullet places a body's origin at its centre of mass, so this is not the object's position.
    // Without a Bullet body the stored local centre is transformed instead.
    if (entry_ && entry_->body) return ToVec(entry_->body->getCenterOfMassPosition());
    return Object().Transform().TransformPoint(centerOfMass_);
}

Vec3 RigidBody::Velocity() const {
    // For a kinematic body in the world this reads Bullet's velocity, not the pending one that
    // SetVelocity stores for it.
    if (entry_ && entry_->body) return ToVec(entry_->body->getLinearVelocity());
    return pendingVelocity_;
}

void RigidBody::SetVelocity(const Vec3& v) {
    if (!CheckFinite(*this, v, "the velocity")) return;
    if (entry_ && entry_->body && !entry_->kinematic) {
        // The factor is multiplied in per axis, so a frozen axis gets no velocity: (3, 2, 1) with
        // factor (1, 0, 1) becomes (3, 0, 1).
        entry_->body->setLinearVelocity(ToBt(v) * entry_->body->getLinearFactor());
        // Setting a velocity does not wake a sleeping body in Bullet, and a sleeping body is not
        // moved.
        entry_->body->activate(true);
    } else {
        pendingVelocity_ = v;
    }
}

Vec3 RigidBody::AngularVelocity() const {
    if (entry_ && entry_->body) return ToVec(entry_->body->getAngularVelocity());
    return pendingAngularVelocity_;
}

void RigidBody::SetAngularVelocity(const Vec3& w) {
    if (!CheckFinite(*this, w, "the angular velocity")) return;
    if (entry_ && entry_->body && !entry_->kinematic) {
        entry_->body->setAngularVelocity(ToBt(w) * entry_->body->getAngularFactor());
        entry_->body->activate(true);
    } else {
        pendingAngularVelocity_ = w;
    }
}

Vec3 RigidBody::GetPointVelocity(const Vec3& p) const {
    // Bullet wants the offset from the centre of mass in world axes and adds the spin's share,
    // angular velocity cross offset: (0, 2, 0) at offset (1, 0, 0) adds (0, 0, -2).
    if (entry_ && entry_->body)
        return ToVec(entry_->body->getVelocityInLocalPoint(ToBt(p) - entry_->body->getCenterOfMassPosition()));
    return pendingVelocity_;
}

// Forces act only on dynamic bodies in the world, as the solver would ignore them anyway.
static btRigidBody* DynamicBody(const RigidBody& b, BodyEntry* e) {
    (void)b;
    if (!e || !e->body || e->kinematic) return nullptr;
    return e->body.get();
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
    if (!CheckFinite(*this, force, "a force")) return;
    btRigidBody* rb = DynamicBody(*this, entry_);
    if (!rb) return;
    const btVector3 f = ToBt(force);
    // Taken from Bullet, so it matches the mass the solver divides by. An inverse mass of zero
    // gives 0 here, which turns the two mass-ignoring modes into no push.
    const float mass = rb->getInvMass() > 0 ? 1.0f / rb->getInvMass() : 0.0f;
    switch (mode) {
        case ForceMode::Force: rb->applyCentralForce(f); break;
        // Multiplying by the mass cancels the solver's division: 2 m/s² on 5 kg is applied as 10 N
        // and yields 2 m/s² again.
        case ForceMode::Acceleration: rb->applyCentralForce(f * mass); break;
        case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: rb->applyCentralImpulse(f * mass); break;
    }
    rb->activate(true);
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!CheckFinite(*this, torque, "a torque")) return;
    btRigidBody* rb = DynamicBody(*this, entry_);
    if (!rb) return;
    btVector3 t = ToBt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Mass ignored: scale by the inertia so the angular acceleration is the vector given.
        const btMatrix3x3& invI = rb->getInvInertiaTensorWorld();
        btMatrix3x3 inertia = invI.inverse();
        // A singular inverse tensor makes the inversion divide by zero; leaving here keeps
        // infinities and NaN out of the body's torque.
        if (!std::isfinite(inertia[0][0])) return;
        t = inertia * t;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        rb->applyTorque(t);
    else
        rb->applyTorqueImpulse(t);
    rb->activate(true);
}

void RigidBody::AddForceAtPosition(const Vec3& force, const Vec3& p, ForceMode mode) {
    if (!CheckFinite(*this, force, "a force") || !CheckFinite(*this, p, "a force position")) return;
    btRigidBody* rb = DynamicBody(*this, entry_);
    if (!rb) return;
    // Bullet takes the lever arm from the centre of mass, not a world point: 10 N up at (2, 0, 0)
    // from it adds a torque of (0, 0, 20).
    const btVector3 rel = ToBt(p) - rb->getCenterOfMassPosition();
    const float mass = rb->getInvMass() > 0 ? 1.0f / rb->getInvMass() : 0.0f;
    btVector3 f = ToBt(force);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        rb->applyForce(f, rel);
    else
        rb->applyImpulse(f, rel);
    rb->activate(true);
}

void RigidBody::AddExplosionForce(float force, const Vec3& center, float radius, float upwards, ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || !std::isfinite(upwards) ||
        !CheckFinite(*this, center, "an explosion centre"))
        return;
    btRigidBody* rb = DynamicBody(*this, entry_);
    if (!rb) return;
    const Vec3 com = ToVec(rb->getCenterOfMassPosition());
    const Vec3 from = center - Vec3(0.0f, upwards, 0.0f);
    Vec3 d = com - from;
    const float dist = glm::length(d);
    // Distance is measured from the lowered centre, so `upwards` also affects reach: a body 3 m to
    // the side with upwards 4 is 5 m away, and a radius of 4 misses it.
    if (radius > 0 && dist > radius) return;
    // With radius 10 and distance 4 the factor is 0.6, so a force of 100 pushes with 60. A radius
    // of zero or less means no limit and no falloff.
    const float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
    // At the centre itself there is no direction to normalise, so the push goes straight up.
    d = dist > 1e-6f ? d / dist : Vec3(0.0f, 1.0f, 0.0f);
    AddForce(d * (force * falloff), mode);
}

void RigidBody::MovePosition(const Vec3& position) {
    if (!CheckFinite(*this, position, "a target position")) return;
    // The null argument marks the half of the pose that is not being set; MoveRotation passes the
    // opposite pair.
    if (PhysicsWorld* w = CurrentWorld(); w && entry_)
        w->SetBodyPose(*this, &position, nullptr);
    else
        Object().Transform().SetPosition(position);
}

void RigidBody::MoveRotation(const Quat& rotation) {
    if (!IsFinite(rotation)) {
        Log::Error("physics: a target rotation on the rigid body of '" + Object().Path() + "' is not finite; ignored");
        return;
    }
    if (PhysicsWorld* w = CurrentWorld(); w && entry_)
        w->SetBodyPose(*this, nullptr, &rotation);
    else
        Object().Transform().SetRotation(rotation);
}

bool RigidBody::IsSleeping() const {
    if (!entry_ || !entry_->body || entry_->kinematic) return false;
    return !entry_->body->isActive();
}

void RigidBody::WakeUp() {
    if (entry_ && entry_->body) entry_->body->activate(true);
}

void RigidBody::Sleep() {
    if (entry_ && entry_->body && !entry_->kinematic) {
        // Velocities are cleared first, or the body would resume its old motion when woken.
        entry_->body->setLinearVelocity(btVector3(0, 0, 0));
        entry_->body->setAngularVelocity(btVector3(0, 0, 0));
        entry_->body->setActivationState(ISLAND_SLEEPING);
    }
}

}  // namespace engine

/*
 * Registers a joint with the physics world while the component is enabled. The fields are public
 * and writing one notifies nobody, so a change to a live joint takes effect through Rebuild, which
 * tools can also call as an action. entry_ marks a joint the world knows.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

using physics_internal::PhysicsWorld;

using physics_internal::CurrentWorld;

Joint::~Joint() {
    if (entry_)
        if (PhysicsWorld* w = CurrentWorld()) w->RemoveJoint(*this);
    entry_ = nullptr;
}

void Joint::Describe(Describer<Joint>& d) {
    d.Field("kind", &Joint::kind);
    d.Field("connectedBody", &Joint::connectedBody);
    d.Field("anchor", &Joint::anchor);
    d.Field("axis", &Joint::axis);
    d.Field("swingAxis", &Joint::swingAxis);
    d.Field("lowTwistLimit", &Joint::lowTwistLimit);
    d.Field("highTwistLimit", &Joint::highTwistLimit);
    d.Field("swing1Limit", &Joint::swing1Limit);
    d.Field("swing2Limit", &Joint::swing2Limit);
    d.Field("enableCollision", &Joint::enableCollision);
    d.Action("Rebuild", [](Joint& j) { j.Rebuild(); });
}

// Does nothing without an entry, as on a joint that was never enabled.
void Joint::Rebuild() {
    if (entry_)
        if (PhysicsWorld* w = CurrentWorld()) w->RebuildJoint(*this);
}

// An entry can exist without a constraint, so both are tested.
bool Joint::IsConnected() const { return entry_ && entry_->constraint; }

void Joint::OnEnable() {
    if (PhysicsWorld* w = CurrentWorld()) w->AddJoint(*this);
}

void Joint::OnDisable() {
    if (PhysicsWorld* w = CurrentWorld()) w->RemoveJoint(*this);
}

}  // namespace engine

/*
 * Switches a character between animated bones and a freely falling ragdoll. OnFirstFrame gathers
 * the bodies into rbs, and the later steps walk that list, so it has to run before them. Each walk
 * skips references that no longer resolve.
 */
#include "game/armed/AiRagDoll.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "game/armed/HitBox.h"

namespace game {
namespace {
// Takes the object's own bodies, then goes down through its children. An inactive child is skipped
// together with everything below it.
void CollectBodies(engine::SceneObject& o, std::vector<engine::Ref<engine::RigidBody>>& out) {
    for (engine::RigidBody* b : o.GetComponents<engine::RigidBody>()) out.emplace_back(b);
    for (size_t i = 0; i < o.ChildCount(); ++i)
        if (engine::SceneObject& c = o.Child(i); c.ActiveSelf()) CollectBodies(c, out);
}
// Joints are built from the poses at the moment they are switched on, so they wait for the death
// pose; while alive the kinematic bodies follow the animation and joints would only cost solver time.
void SetJoints(engine::SceneObject& o, bool on) {
    for (engine::Joint* j : o.GetComponents<engine::Joint>()) j->SetEnabled(on);
}
void SetColliders(engine::SceneObject& o, bool on) {
    // Triggers keep their state, so switching the solid colliders does not touch trigger volumes
    // on the same bone.
    for (engine::Collider* c : o.GetComponents<engine::Collider>())
        if (!c->IsTrigger()) c->SetEnabled(on);
}
}  // namespace

void AiRagDoll::Describe(engine::Describer<AiRagDoll>& d) {
    d.Field("rbs", &AiRagDoll::rbs);
    d.Field("anim", &AiRagDoll::anim);
    d.Method("ActiveRagdoll", &AiRagDoll::ActiveRagdoll);
    d.Method("DisactiveRagdoll", &AiRagDoll::DisactiveRagdoll);
    d.Method("AddHitBox", &AiRagDoll::AddHitBox);
    // Registered through the starter, because HideBones itself only returns a routine that still
    // has to be started.
    d.Method("HideBones", &AiRagDoll::StartHideBones);
}

void AiRagDoll::OnFirstFrame() {
    rbs.clear();
    CollectBodies(Object(), rbs);
    anim = Object().GetComponent<engine::AnimationController>();
    DisactiveRagdoll();
    AddHitBox();
}

void AiRagDoll::DisactiveRagdoll() {
    for (const auto& r : rbs)
        if (engine::RigidBody* b = r.Get()) {
            b->SetIsKinematic(true);
            SetJoints(b->Object(), false);
        }
}

void AiRagDoll::AddHitBox() {
    for (const auto& r : rbs) {
        engine::RigidBody* b = r.Get();
        if (!b) continue;
        // The check keeps a bone from getting a second HitBox when it has several bodies or the
        // method is called again.
        if (!b->Object().GetComponent<HitBox>()) b->Object().AddComponent<HitBox>();
        b->Object().SetTag("Enemy");
    }
}

void AiRagDoll::ActiveRagdoll() {
    if (engine::AnimationController* a = anim.Get()) a->SetEnabled(false);
    // Two passes: the joints are all switched on while the bodies are still kinematic and hold the
    // pose, and only then is the first body released.
    for (const auto& r : rbs) {
        engine::RigidBody* b = r.Get();
        if (!b) continue;
        SetJoints(b->Object(), true);
    }
    for (const auto& r : rbs) {
        engine::RigidBody* b = r.Get();
        if (!b) continue;
        b->SetIsKinematic(false);
        SetColliders(b->Object(), true);
    }
}

// The push acts on a body that is no longer kinematic, so ActiveRagdoll has to come first. Without
// an animator, a hips bone or a body on that bone, nothing happens.
void AiRagDoll::AddDieForce(engine::Vec3 ForceDirection) {
    engine::AnimationController* a = anim.Get();
    engine::SceneObject* hips = a ? a->GetBone(engine::HumanBone::Hips) : nullptr;
    if (!hips) return;
    if (engine::RigidBody* b = hips->GetComponent<engine::RigidBody>())
        b->AddForce(ForceDirection, engine::ForceMode::VelocityChange);
}

engine::Routine AiRagDoll::HideBones() {
    co_await engine::Wait(1.0f);
    for (const auto& r : rbs) {
        engine::RigidBody* b = r.Get();
        if (!b) continue;
        // Kinematic comes before the colliders go off; a body still falling freely would otherwise
        // drop through the floor.
        b->SetIsKinematic(true);
        SetColliders(b->Object(), false);
    }
}

}  // namespace game

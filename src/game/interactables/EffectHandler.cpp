/*
 * Carries out scare effects on its object, chosen by number or set off by a tagged object touching
 * it. JumpScarEffect, ActiveRagdoll and OnFirstFrame each call TakeParts, which gathers the audio
 * source and rigid bodies once, whichever comes first. When bodies are found and anim is set, they
 * are held still under the animation until a collapse hands them to physics. Particles and sound
 * share StartParticles, used by both the numbered effect and the touch.
 */
#include "game/interactables/EffectHandler.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/interactables/ProgressFlags.h"

namespace game {

void EffectHandler::Describe(engine::Describer<EffectHandler>& d) {
    d.Field("ParticalEffect", &EffectHandler::ParticalEffect);
    d.Field("effectAudio", &EffectHandler::effectAudio);
    d.Field("RotPos", &EffectHandler::RotPos);
    d.Field("timetoRotate", &EffectHandler::timetoRotate);
    d.Field("Tag", &EffectHandler::Tag);
    d.Field("collisionoccur", &EffectHandler::collisionoccur);
    d.Field("anim", &EffectHandler::anim);
    d.Field("rbs", &EffectHandler::rbs);
    d.Method("JumpScarEffect", &EffectHandler::JumpScarEffect);
    d.Method("ActiveRagdoll", &EffectHandler::ActiveRagdoll);
    d.Method("DisactiveRagdoll", &EffectHandler::DisactiveRagdoll);
}

// The flag makes later calls return at once. This matters beyond cost: a second pass would run
// DisactiveRagdoll again and undo a collapse already under way.
void EffectHandler::TakeParts() {
    if (partsTaken_) return;
    partsTaken_ = true;
    effectAudio = GetComponent<engine::AudioSource>();
    rbs.clear();
    for (engine::RigidBody* b : Object().GetComponentsInChildren<engine::RigidBody>(true))
        rbs.emplace_back(b);
    if (!rbs.empty()) DisactiveRagdoll();
}

void EffectHandler::OnFirstFrame() {
    TakeParts();
}

// Switches each body together with the colliders on its own object. True gives dynamic bodies with
// colliders on, false gives kinematic bodies with colliders off; bodies that no longer exist are
// skipped.
void EffectHandler::SetBodies(bool physics) {
    for (const auto& ref : rbs) {
        engine::RigidBody* b = ref.Get();
        if (!b) continue;
        b->SetIsKinematic(!physics);
        for (engine::Collider* c : b->Object().GetComponents<engine::Collider>()) c->SetEnabled(physics);
    }
}

void EffectHandler::DisactiveRagdoll() {
    engine::AnimationController* a = anim.Get();
    // Without anim the bodies keep the physics state they were loaded with, since no animation
    // would hold the pose.
    if (!a) return;
    a->SetEnabled(true);
    SetBodies(false);
}

void EffectHandler::ActiveRagdoll() {
    TakeParts();
    engine::AnimationController* a = anim.Get();
    if (!a) {
        ProgressFlags::ContentError(*this, "a collapse needs anim; the effect is skipped");
        return;
    }
    // The animation stops before the bodies are released, otherwise it would go on writing the
    // pose that physics should now move.
    a->SetEnabled(false);
    if (engine::AudioSource* s = effectAudio.Get()) s->SetEnabled(true);
    SetBodies(true);
}

void EffectHandler::StartParticles() {
    if (engine::SceneObject* p = ParticalEffect.Get()) p->SetActive(true);
    if (engine::AudioSource* s = effectAudio.Get()) s->SetEnabled(true);
}

void EffectHandler::JumpScarEffect(int Number) {
    TakeParts();
    switch (Number) {
        case 0: {
            auto* own = GetComponent<engine::RigidBody>();
            if (!own) {
                ProgressFlags::ContentError(*this,
                                            "a fall needs a rigid body on the object; it only tips over");
            }
            // The callback runs after the tween, when the body may be gone, so it holds a Ref and
            // looks the body up again. With no body the Ref is empty and only the tilt is seen.
            engine::Ref<engine::RigidBody> body(own);
            engine::Tweens::LocalRotate(Transform(), RotPos, timetoRotate).OnComplete([body] {
                // The body stays as it was during the tilt and turns dynamic only at the end, so
                // gravity does not work against the rotation.
                if (engine::RigidBody* b = body.Get()) b->SetIsKinematic(false);
            });
            break;
        }
        case 1:
            ActiveRagdoll();
            break;
        case 2:
            if (!ParticalEffect)
                ProgressFlags::ContentError(*this, "particles need ParticalEffect; only the sound starts");
            StartParticles();
            break;
        default:
            break;
    }
}

void EffectHandler::OnTriggerEnter(engine::Collider& other) {
    // Reacts to the first matching touch only. An empty Tag turns touch starts off, and
    // JumpScarEffect neither reads nor sets collisionoccur.
    if (collisionoccur || Tag.empty() || !other.Object().CompareTag(Tag)) return;
    collisionoccur = true;
    engine::Log::Info(other.Object().Name());
    StartParticles();
}

}  // namespace game

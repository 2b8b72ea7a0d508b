/*
 * ThroughKnife starts the whole sequence: it latches thrown_, applies the push and hands over to
 * Blast, a routine that spaces the effect, the damage and the removal with waits. Blast reads the
 * position after its first wait, so effect and damage are centred where the shell has travelled
 * to.
 */
#include "game/armed/Shell.h"

#include <vector>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/episode/PeerComponents.h"

namespace game {

void Shell::Describe(engine::Describer<Shell>& d) {
    d.Field("Force", &Shell::Force);
    d.Field("rb", &Shell::rb);
    d.Field("ExplodeEffect", &Shell::ExplodeEffect);
    d.Field("Radius", &Shell::Radius);
    d.Method("ThroughKnife", &Shell::ThroughKnife);
}

void Shell::ThroughKnife() {
    // One shell, one blast: a second throw would hurt the player twice with one shell.
    if (thrown_) return;
    thrown_ = true;
    rb = Object().GetComponent<engine::RigidBody>();
    if (engine::RigidBody* body = rb.Get()) body->AddForce(Transform().Forward() * Force);
    engine::Log::Info("Move Forward");
    StartRoutine(Blast());
}

engine::Routine Shell::Blast() {
    co_await engine::Wait(1.0f);
    const engine::Vec3 at = Transform().Position();
    engine::World& world = engine::World::Current();
    if (ExplodeEffect)
        if (engine::SceneObject* fx = engine::Instantiate(ExplodeEffect, at, engine::Quat(1, 0, 0, 0)))
            world.Destroy(fx, 3.0f);
    // Removal is set for three seconds ahead, which leaves the routine time for its last 0.1
    // second wait and for hiding the shell.
    world.Destroy(&Object(), 3.0f);
    // Refs let an object that goes away while an earlier one is handled read as null and be
    // skipped.
    std::vector<engine::Ref<engine::SceneObject>> found;
    for (engine::Collider* c : engine::Physics::OverlapSphere(at, static_cast<float>(Radius))) found.emplace_back(&c->Object());
    for (const auto& r : found) {
        engine::SceneObject* o = r.Get();
        if (!o) continue;
        engine::Log::Info(o->Name());
        if (o->GetComponent<engine::RigidBody>() && o->CompareTag("Player")) {
            engine::Log::Info("Get Damage");
            PeerComponents::Call(o, "PlayerHealth", "UpdateHealth", engine::MethodArg(15.0f));
        }
    }
    co_await engine::Wait(0.1f);
    Object().SetActive(false);
}

}  // namespace game

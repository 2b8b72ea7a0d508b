/*
 * Runs a fuse and then one blast. OnFirstFrame starts Countdown, which waits and calls Explode;
 * that plays the effect and sound, collects the colliders in reach and sends damage through
 * EnemyDamage to the objects that carry a hit box.
 */
#include "game/player/Bomb.h"

#include <cmath>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/player/EnemyDamage.h"

namespace game {

void Bomb::Describe(engine::Describer<Bomb>& d) {
    d.Field("Radius", &Bomb::Radius);
    d.Field("ExplodeEffect", &Bomb::ExplodeEffect);
    d.Field("BombAudio", &Bomb::BombAudio);
    d.Field("BombExplodeSound", &Bomb::BombExplodeSound);
    d.Field("PushStrength", &Bomb::PushStrength);
}

void Bomb::OnFirstFrame() {
    BombAudio = GetComponent<engine::AudioSource>();
    StartRoutine(Countdown());
}

engine::Routine Bomb::Countdown() {
    co_await engine::Wait(kFuseSeconds);
    Explode();
}

void Bomb::Explode() {
    const engine::Vec3 at = Transform().Position();
    if (ExplodeEffect)
        if (engine::SceneObject* e = engine::Instantiate(ExplodeEffect, at, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f)))
            engine::World::Current().Destroy(e, kEffectSeconds);
    if (engine::AudioSource* a = BombAudio.Get(); a && !BombExplodeSound.empty()) a->PlayOneShot(BombExplodeSound);
    // A negative, infinite or NaN radius becomes 0 before it reaches the physics query.
    const float radius = std::isfinite(Radius) && Radius > 0.0f ? Radius : 0.0f;
    std::vector<engine::Collider*> found;
    engine::Physics::OverlapSphere(at, radius, engine::Layers::kAll, engine::QueryTriggers::Collide, found);
    std::vector<engine::Ref<engine::SceneObject>> hits;  // damage may deactivate or remove colliders
    hits.reserve(found.size());
    for (engine::Collider* c : found) hits.emplace_back(&c->Object());
    for (const auto& ref : hits) {
        engine::SceneObject* o = ref.Get();
        // Empty when damage to an earlier entry has removed this object.
        if (!o) continue;
        engine::Log::Info(o->Name());
        engine::Vec3 away = o->Transform().Position() - at;
        const float len = glm::length(away);
        // A hit box 3 units right and 4 up is at distance 5, so away is (0.6, 0.8, 0) and a
        // PushStrength of 10 gives (6, 8, 0). At the bomb's own position there is no direction, so
        // up is used.
        away = len > 1e-4f ? away / len : engine::Vec3(0.0f, 1.0f, 0.0f);
        if (!EnemyDamage::HasHitBox(*o)) continue;
        engine::Log::Info("Sending Damage..........");
        EnemyDamage::ThroughHitBox(*o, kDamage, away * PushStrength, kMultiplier);
        ++damaged_;
    }
    // The delay leaves the audio source on this object time to play the sound.
    engine::World::Current().Destroy(&Object(), kEffectSeconds);
}

}  // namespace game

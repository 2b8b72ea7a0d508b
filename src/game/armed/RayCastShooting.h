#pragma once
// An armed agent's gun: simulated bullets on ballistic arcs, the magazine and the timed reload.
// Each shot makes a Bullet record (start, velocity, age); a bullet advances only when its owner
// calls UpdateBullets, which casts the straight segment between its positions before and after the
// step. The first thing the segment hits stops it: the player takes the agent's DamageAmount, the
// second character of a cinematic ("PlayerTwo") falls. Every bullet drags a tracer along, moved to
// the hit point so the trail draws the shot.
//
// Bullets ignore the owner's own hit boxes and trigger volumes. Tracers die with their bullet
// (1 second after a hit, at once when it expires) and with the gun itself.
//
// Cost: one ray cast per bullet in flight per UpdateBullets (more only when it grazes its owner).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace game {

class AIAgent;

class RayCastShooting : public engine::Component {
public:
    struct Bullet {
        float Time = 0.0f;  // age, seconds
        engine::Vec3 initPos{0.0f};
        engine::Vec3 initVelocity{0.0f};  // world units per second
        engine::Ref<engine::TrailRenderer> tracer;

        static void Describe(engine::Describer<Bullet>& d);
    };
    struct Ray {
        engine::Vec3 origin{0.0f};
        engine::Vec3 direction{0.0f};
    };

    bool IsFiring = false;
    engine::Ref<engine::SceneObject> RaycastOrigin;  // the aim point of the last shot
    Ray ray;
    engine::RaycastHit hit;  // the last segment's hit (object pointers valid during the call only)
    engine::Ref<AIAgent> ai;
    engine::Ref<engine::ParticleSystem> MuzzleFlash;
    engine::TemplateRef BloodEffect;
    engine::TemplateRef BulletTracer;  // a template with a TrailRenderer
    float timeforNextFire = 0.5f;      // seconds between shots
    float CurrentTime = 0.0f;          // seconds since the last shot
    float BulletSpeed = 1000.0f;       // world units per second
    float BulletDrop = 0.0f;           // world units per second squared, downwards
    std::vector<Bullet> bullets;       // in flight, oldest first
    float MaxLifeTime = 3.0f;          // seconds
    float AmmoLeft = 30.0f;

    static void Describe(engine::Describer<RayCastShooting>& d);
    void OnFirstFrame() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void StartFiring(engine::Vec3 Target);
    void StopFiring();
    void UpdateBullets(float DeltaTime);
    void ReloadWeapon();

    engine::Vec3 GetPosition(const Bullet& bullet) const;
    Bullet createBullet(const engine::Vec3& position, const engine::Vec3& velocity);
    void SimulateBUllets(float DeltaTime);
    void RayCastSegment(const engine::Vec3& start, const engine::Vec3& end, Bullet& bullet);
    void FireBullet(const engine::Vec3& target);
    void DestroyBullet();

private:
    engine::Routine Reload();
    AIAgent* Owner();
    bool reloading_ = false;  // a reload routine was started and has not finished
};

}  // namespace game

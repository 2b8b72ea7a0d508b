/*
 * Simulates gun shots as bullets that travel over several updates instead of hitting at once.
 * FireBullet adds a bullet aimed from the muzzle at the target; a caller then has to run
 * UpdateBullets, which advances the bullets along their arcs, raycasts the stretch just covered
 * and erases the finished ones. A bullet's Time is both its age and its end mark, since a hit
 * raises it to MaxLifeTime. Reloading runs beside this as a routine that refills AmmoLeft and
 * clears the agent's Isreloading.
 */
#include "game/armed/RayCastShooting.h"

#include "engine/animation/AnimationController.h"
#include "engine/core/Instantiate.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/armed/AIAgent.h"
#include "game/armed/WeaponIK.h"
#include "game/episode/PeerComponents.h"

namespace game {
namespace {
constexpr float kBloodSeconds = 2.0f;   // lifetime of a spawned blood effect
constexpr float kTracerSeconds = 1.0f;  // a hit's tracer stays this long
constexpr int kMaxSelfSkips = 8;        // own hit boxes a segment may pass through

// Gives a zero vector for lengths up to 1e-5 instead of dividing by them; RayCastSegment tests for
// that zero.
engine::Vec3 SafeNormalize(const engine::Vec3& v) {
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : engine::Vec3(0.0f);
}

// The root itself counts as below it, and a null object does not.
bool Below(const engine::SceneObject* o, const engine::SceneObject* root) {
    for (; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

void DestroyLater(engine::SceneObject* o, float seconds) {
    if (o && engine::World::HasCurrent()) engine::World::Current().Destroy(o, seconds);
}
}  // namespace

void RayCastShooting::Bullet::Describe(engine::Describer<Bullet>& d) {
    d.Field("Time", &Bullet::Time);
    d.Field("initPos", &Bullet::initPos);
    d.Field("initVelocity", &Bullet::initVelocity);
    d.Field("tracer", &Bullet::tracer);
}

void RayCastShooting::Describe(engine::Describer<RayCastShooting>& d) {
    d.Field("IsFiring", &RayCastShooting::IsFiring);
    d.Field("RaycastOrigin", &RayCastShooting::RaycastOrigin);
    d.Field("ai", &RayCastShooting::ai);
    d.Field("MuzzleFlash", &RayCastShooting::MuzzleFlash);
    d.Field("BloodEffect", &RayCastShooting::BloodEffect);
    d.Field("BulletTracer", &RayCastShooting::BulletTracer);
    d.Field("timeforNextFire", &RayCastShooting::timeforNextFire);
    d.Field("CurrentTime", &RayCastShooting::CurrentTime);
    d.Field("BulletSpeed", &RayCastShooting::BulletSpeed);
    d.Field("BulletDrop", &RayCastShooting::BulletDrop);
    d.Field("bullets", &RayCastShooting::bullets);
    d.Field("MaxLifeTime", &RayCastShooting::MaxLifeTime);
    d.Field("AmmoLeft", &RayCastShooting::AmmoLeft);
    d.Method("StopFiring", &RayCastShooting::StopFiring);
    d.Method("ReloadWeapon", &RayCastShooting::ReloadWeapon);
    d.Method("DestroyBullet", &RayCastShooting::DestroyBullet);
}

AIAgent* RayCastShooting::Owner() {
    if (!ai) ai = Object().GetComponentInParent<AIAgent>();
    return ai.Get();
}

void RayCastShooting::OnFirstFrame() {
    ai = Object().GetComponentInParent<AIAgent>();
}

void RayCastShooting::OnEnable() {
    // A reload cut off by deactivation (its routine stopped with the object) is finished afresh,
    // or the agent would wait for it for ever.
    if (reloading_) StartRoutine(Reload());
}

// Bullets in flight are dropped with their tracers. Tracers of earlier hits were already released
// and run out their own time.
void RayCastShooting::OnDisable() {
    for (Bullet& b : bullets)
        if (engine::TrailRenderer* t = b.tracer.Get()) DestroyLater(&t->Object(), 0.0f);
    bullets.clear();
}

void RayCastShooting::OnDestroy() {
    OnDisable();
}

// Worked out from the start values, not added up step by step, so frame rate does not bend the
// arc. With a speed of 100, a BulletDrop of 10 and t = 0.5, the bullet is 50 ahead and 1.25 lower.
engine::Vec3 RayCastShooting::GetPosition(const Bullet& b) const {
    const float t = b.Time;
    return b.initPos + b.initVelocity * t + 0.5f * engine::Vec3(0.0f, -BulletDrop, 0.0f) * t * t;
}

RayCastShooting::Bullet RayCastShooting::createBullet(const engine::Vec3& position,
                                                      const engine::Vec3& velocity) {
    Bullet b;
    b.initPos = position;
    b.initVelocity = velocity;
    if (BulletTracer)
        if (engine::SceneObject* o = engine::Instantiate(BulletTracer, position, engine::Quat(1, 0, 0, 0)))
            if (auto* trail = o->GetComponentInChildren<engine::TrailRenderer>()) {
                // The trail starts at the muzzle; a hit adds the second point, so even a bullet
                // that lands in its first step draws a line.
                trail->AddPosition(position);
                b.tracer = trail;
            }
    return b;
}

void RayCastShooting::StartFiring(engine::Vec3 Target) {
    IsFiring = true;
    FireBullet(Target);
}

void RayCastShooting::StopFiring() {
    IsFiring = false;
}

void RayCastShooting::FireBullet(const engine::Vec3& target) {
    if (engine::ParticleSystem* m = MuzzleFlash.Get()) m->Play();
    AIAgent* owner = Owner();
    WeaponIK* ik = owner ? owner->WeaponAimming.Get() : nullptr;
    engine::SceneObject* origin = ik ? ik->AImPoint.Get() : nullptr;
    if (!origin) origin = &Object();  // no aim component: the gun's own object is the muzzle
    RaycastOrigin = origin;
    ray.origin = origin->Transform().Position();
    ray.direction = SafeNormalize(origin->Transform().Forward());
    // The bullet flies at the target, not along the muzzle's forward direction stored in ray. A
    // target at the muzzle itself gives no velocity, and the bullet only drops.
    const engine::Vec3 dir = SafeNormalize(target - ray.origin);
    bullets.push_back(createBullet(ray.origin, dir * BulletSpeed));
}

void RayCastShooting::UpdateBullets(float DeltaTime) {
    // Simulation comes first so that bullets that hit or expire in this step are erased in the
    // same call.
    SimulateBUllets(DeltaTime);
    DestroyBullet();
}

void RayCastShooting::SimulateBUllets(float DeltaTime) {
    // Indexed: a hit may spawn objects, never bullets, but keep it safe against growth anyway.
    for (size_t i = 0; i < bullets.size(); ++i) {
        Bullet& b = bullets[i];
        // Each step starts where the last one ended, so the segments join without gaps and a fast
        // bullet cannot jump over a thin collider: at speed 100, a step of 0.02 seconds tests 2
        // units.
        const engine::Vec3 p0 = GetPosition(b);
        b.Time += DeltaTime;
        const engine::Vec3 p1 = GetPosition(b);
        RayCastSegment(p0, p1, bullets[i]);
    }
}

void RayCastShooting::RayCastSegment(const engine::Vec3& start, const engine::Vec3& end, Bullet& b) {
    ray.origin = start;
    ray.direction = SafeNormalize(end - start);
    float length = glm::length(end - start);
    // A bullet that has not moved, as with a zero DeltaTime, has no direction to cast along.
    if (ray.direction == engine::Vec3(0.0f)) return;
    const AIAgent* owner = Owner();
    const engine::SceneObject* self = owner ? &owner->Object() : &Object();
    engine::Vec3 from = start;
    std::optional<engine::RaycastHit> h;
    // With 2 units to go and an own hit box at 0.5, the next cast starts at 0.501 with 1.499 left.
    // If the skips or the length run out, h is empty and the segment counts as a miss.
    for (int skip = 0; skip <= kMaxSelfSkips; ++skip) {
        h = engine::Physics::Raycast(from, ray.direction, length, engine::Layers::kDefaultRaycast);
        if (!h || !Below(h->object, self)) break;
        // The agent's own hit box: go on just past it.
        const float step = h->distance + 1e-3f;
        from += ray.direction * step;
        length -= step;
        h.reset();
        if (length <= 0.0f) break;
    }
    // A miss leaves Time alone, so the bullet flies on in the next step.
    if (!h) return;
    hit = *h;
    engine::SceneObject* o = h->object;
    const engine::Vec3 point = h->point;
    if (o && o->CompareTag("Player")) {
        if (BloodEffect)
            DestroyLater(engine::Instantiate(BloodEffect, point, engine::LookRotation(point)), kBloodSeconds);
        // Damage to the player comes from the agent, so a gun without one spills blood only; the
        // branch for PlayerTwo deals a fixed 30 and needs no agent.
        if (owner)
            PeerComponents::Call(o, "PlayerHealth", "UpdateHealth", engine::MethodArg(owner->DamageAmount));
    } else if (o && o->CompareTag("PlayerTwo")) {
        if (BloodEffect)
            DestroyLater(engine::Instantiate(BloodEffect, point, engine::LookRotation(point)), kBloodSeconds);
        if (auto* anim = o->GetComponent<engine::AnimationController>(); anim && anim->HasParameter("Die"))
            anim->SetBool("Die", true);
        PeerComponents::Call(o, "PlayerTwoManager", "SendDamage", engine::MethodArg(30.0f));
    }
    hit.collider = nullptr;  // no pointer into the world outlives the call
    hit.rigidbody = nullptr;
    hit.object = nullptr;
    if (engine::TrailRenderer* t = b.tracer.Get()) {
        t->Transform().SetPosition(point);
        t->AddPosition(point);
        DestroyLater(&t->Object(), kTracerSeconds);
        b.tracer.Reset();  // its object is on its way out; the bullet no longer owns it
    }
    // Whatever was hit, tagged or not, ends the bullet.
    b.Time = MaxLifeTime;
}

void RayCastShooting::DestroyBullet() {
    std::erase_if(bullets, [this](Bullet& b) {
        if (b.Time < MaxLifeTime) return false;
        // Only bullets that ran out of time still hold a tracer here; a hit has already handed its
        // own over to the delayed destroy.
        if (engine::TrailRenderer* t = b.tracer.Get()) DestroyLater(&t->Object(), 0.0f);
        return true;
    });
}

void RayCastShooting::ReloadWeapon() {
    // Set before the routine starts and cleared at its end, so OnEnable can tell that a reload was
    // cut off.
    reloading_ = true;
    StartRoutine(Reload());
}

engine::Routine RayCastShooting::Reload() {
    AIAgent* owner = Owner();
    co_await engine::Wait(owner ? owner->reloadTime : 0.0f);
    AmmoLeft = 30.0f;
    reloading_ = false;
    // The agent is looked up again because it may have gone during the wait.
    if (AIAgent* a = Owner()) a->Isreloading = false;
}

}  // namespace game

/*
 * Runs a hostile creature as one switch over motion: patrol, wait, notice, chase, strike, blinded
 * and dead. OnFrame does the step for the current motion, and other methods steer it by changing
 * that value. Visibility moves a patrolling or idle creature to Saw, a timer turns that into
 * Chase, and closeness to Player turns that into Attack. Health and OnTriggerEnter mark the death;
 * the Killed step then carries it out through Dead. OnFirstFrame has to come first, since it looks
 * up the components and Player and stores the look radius that GiveVisibility restores.
 */
#include "game/armed/AttackingAnimal.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/armed/AiRagDoll.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/PeerComponents.h"

NN_ENUM_NAMES(game::AttackingAnimal::MotionState, "idle", "Chase", "Waypoint", "Return", "wait", "Attack", "Killed",
              "Blind", "Saw");

namespace game {

namespace {
constexpr engine::AnimationKey kWalk{"Walk"}, kIdle{"Idle"}, kRun{"Run"}, kAttack{"Attack"}, kSaw{"Saw"},
    kBlind{"Blind"};
}  // namespace

// The strings are the names the members are registered under, and case matters: Blind is a sound
// clip, while blind is the flag that the blinded step has already run.
void AttackingAnimal::Describe(engine::Describer<AttackingAnimal>& d) {
    d.Field("DeadDistance", &AttackingAnimal::DeadDistance);
    d.Field("agent", &AttackingAnimal::agent);
    d.Field("anim", &AttackingAnimal::anim);
    d.Field("WalkSpeed", &AttackingAnimal::WalkSpeed);
    d.Field("RunSpeed", &AttackingAnimal::RunSpeed);
    d.Field("Player", &AttackingAnimal::Player);
    d.Field("Waypoint", &AttackingAnimal::Waypoint);
    d.Field("currentWayPoint", &AttackingAnimal::currentWayPoint);
    d.Field("motion", &AttackingAnimal::motion);
    d.Field("lookRadius", &AttackingAnimal::lookRadius);
    d.Field("OriginalRadius", &AttackingAnimal::OriginalRadius);
    d.Field("lookAngle", &AttackingAnimal::lookAngle);
    d.Field("obstacle", &AttackingAnimal::obstacle);
    d.Field("targetMask", &AttackingAnimal::targetMask);
    d.Field("WaypointName", &AttackingAnimal::WaypointName);
    d.Field("Isdead", &AttackingAnimal::Isdead);
    d.Field("TimeToWait", &AttackingAnimal::TimeToWait);
    d.Field("TotalTime", &AttackingAnimal::TotalTime);
    d.Field("targetKilled", &AttackingAnimal::targetKilled);
    d.Field("DeadCam", &AttackingAnimal::DeadCam);
    d.Field("MaxHealth", &AttackingAnimal::MaxHealth);
    d.Field("currentHealth", &AttackingAnimal::currentHealth);
    d.Field("enemySound", &AttackingAnimal::enemySound);
    d.Field("DeadSound", &AttackingAnimal::DeadSound);
    d.Field("Growl", &AttackingAnimal::Growl);
    d.Field("IdleZombie", &AttackingAnimal::IdleZombie);
    d.Field("DetectedSound", &AttackingAnimal::DetectedSound);
    d.Field("FootStepOne", &AttackingAnimal::FootStepOne);
    d.Field("FootStepTwo", &AttackingAnimal::FootStepTwo);
    d.Field("Blind", &AttackingAnimal::Blind);
    d.Field("AttackObj", &AttackingAnimal::AttackObj);
    d.Field("AttackRadius", &AttackingAnimal::AttackRadius);
    d.Field("RockHitPrefab", &AttackingAnimal::RockHitPrefab);
    d.Field("AtomicbreathPrefab", &AttackingAnimal::AtomicbreathPrefab);
    d.Field("EatPlayerPos", &AttackingAnimal::EatPlayerPos);
    d.Field("RD", &AttackingAnimal::RD);
    d.Field("isGrowlingg", &AttackingAnimal::isGrowlingg);
    d.Field("SawPlayer", &AttackingAnimal::SawPlayer);
    d.Field("blind", &AttackingAnimal::blind);
    d.Field("SawTime", &AttackingAnimal::SawTime);
    d.Field("CurrentSawTime", &AttackingAnimal::CurrentSawTime);
    d.Method("Health", &AttackingAnimal::Health);
    d.Method("Dead", &AttackingAnimal::Dead);
    d.Method("TakeVisibility", &AttackingAnimal::TakeVisibility);
    d.Method("GiveVisibility", &AttackingAnimal::GiveVisibility);
    d.Method("ActivateState", &AttackingAnimal::ActivateState);
    d.Method("DamagePlayer", &AttackingAnimal::DamagePlayer);
    d.Method("RockEffect", &AttackingAnimal::RockEffect);
    d.Method("ActiveAtomicBreath", &AttackingAnimal::ActiveAtomicBreath);
    d.Method("Attack", &AttackingAnimal::Attack);
    d.Method("ResetAttack", &AttackingAnimal::ResetAttack);
    d.Method("EatPlayer", &AttackingAnimal::EatPlayer);
    d.Method("DeadCamAnim", &AttackingAnimal::DeadCamAnim);
    d.Method("StartFade", &AttackingAnimal::StartFade);
    d.Method("FootStepOneSound", &AttackingAnimal::FootStepOneSound);
    d.Method("FootStepTwoSound", &AttackingAnimal::FootStepTwoSound);
}

void AttackingAnimal::OnFirstFrame() {
    started_ = true;
    Isdead = false;
    currentHealth = MaxHealth;
    engine::SceneObject& o = Object();
    agent = o.GetComponent<engine::NavAgent>();
    anim = o.GetComponent<engine::AnimationController>();
    enemySound = o.GetComponent<engine::AudioSource>();
    RD = o.GetComponent<AiRagDoll>();
    Waypoint.clear();
    // An empty tag names no patrol points (it would otherwise match every untagged object).
    if (!WaypointName.empty())
        for (engine::SceneObject* p : engine::World::Current().FindAllWithTag(WaypointName)) Waypoint.emplace_back(p);
    // Without a handler Player keeps the value it had. If that is null, the Chase and Attack steps
    // do nothing.
    if (GamePlayHandler* h = GamePlayHandler::Instance()) Player = h->Player.Get();
    if (!Waypoint.empty()) {
        motion = MotionState::Waypoint;
    } else {
        engine::Log::Info("dsdsddsssddds");
        motion = MotionState::idle;
    }
    // Saved because TakeVisibility sets lookRadius to zero; GiveVisibility copies this value back.
    OriginalRadius = lookRadius;
    if (engine::AudioSource* s = enemySound.Get(); s && !IdleZombie.empty()) {
        s->SetClipName(IdleZombie);
        s->SetLoop(true);
        s->Play();
    }
}

// ------------------------------------------------------------------------------------- per frame

void AttackingAnimal::OnFrame() {
    // Patrol runs ahead of the switch, so a sighting made here gets its Saw step in the same
    // frame, unless the point is reached and the early return is taken.
    if (motion == MotionState::Waypoint) {
        Visibility();
        Gait(WalkSpeed, true, false);
        if (anim) anim->SetBool(kAttack, false);
        const int count = static_cast<int>(Waypoint.size());
        engine::SceneObject* point =
            currentWayPoint >= 0 && currentWayPoint < count ? Waypoint[currentWayPoint].Get() : nullptr;
        if (point) {
            const engine::Vec3 at = point->Transform().Position();
            SetDestination(at);
            TurnToward(at);
            if (glm::length(Transform().Position() - at) < 1.5f) {
                motion = MotionState::wait;
                // The first wait step is done here and the method returns; falling through to the
                // switch would run WaitStep again and count this frame's time twice.
                WaitStep();
                return;
            }
        }
    }
    engine::SceneObject* player = Player.Get();
    switch (motion) {
    case MotionState::idle:
        SetBools(false, true, false, false);
        if (engine::NavAgent* a = agent.Get()) a->SetSpeed(0.0f);
        Visibility();
        break;
    case MotionState::Chase:
        if (!player) break;
        SetDestination(player->Transform().Position());
        SetBools(false, false, true, false);
        if (anim) {
            anim->SetBool(kSaw, false);
            anim->SetBool(kBlind, false);
        }
        if (engine::NavAgent* a = agent.Get()) a->SetSpeed(RunSpeed);
        TurnToward(player->Transform().Position());
        // Only the motion changes here; the strike itself starts with the next frame's Attack
        // step. targetKilled bars it, both after this creature's death and after StartFade.
        if (PlayerDistance() < DeadDistance && !targetKilled) motion = MotionState::Attack;
        break;
    case MotionState::Return:
        if (anim) anim->SetTrigger(kRun);
        if (engine::NavAgent* a = agent.Get()) a->SetSpeed(RunSpeed);
        break;
    case MotionState::wait:
        WaitStep();
        break;
    case MotionState::Attack:
        if (!player) break;
        if (PlayerDistance() < DeadDistance && !targetKilled) {
            Gait(0.0f, false, false);
            if (anim) anim->SetTrigger(kAttack);
        } else {
            // A player who gets out of reach is run after without leaving Attack, so the next
            // strike begins as soon as the distance falls below DeadDistance again.
            Gait(RunSpeed, false, true);
            if (anim) anim->SetBool(kAttack, false);
        }
        SetDestination(player->Transform().Position());
        break;
    case MotionState::Killed:
        // This case is reached every frame until the object is hidden. Dead sets deathHandled_, so
        // the hide routine is started once.
        if (!deathHandled_) {
            Dead();
            StartRoutine(HideLater());
        }
        break;
    case MotionState::Blind:
        // The flag makes the step run once per blinding, so the sound is not restarted every
        // frame. GiveVisibility clears it again.
        if (blind) break;
        if (anim) {
            anim->SetBool(kBlind, true);
            anim->SetBool(kIdle, false);
            anim->SetBool(kWalk, false);
            anim->SetBool(kRun, false);
        }
        engine::Log::Info("Blind Motion State");
        if (engine::NavAgent* a = agent.Get()) a->SetSpeed(0.0f);
        blind = true;
        TakeVisibility();
        break;
    case MotionState::Saw:
        // Has to come before the timer test below: Visibility sets motion to Saw whenever it finds
        // a target, and would undo the change to Chase if it ran afterwards.
        Visibility();
        Gait(WalkSpeed, false, false);
        if (anim) {
            anim->SetBool(kAttack, false);
            anim->SetBool(kSaw, true);
        }
        CurrentSawTime += engine::Time::DeltaTime();
        if (CurrentSawTime >= SawTime) motion = MotionState::Chase;
        break;
    case MotionState::Waypoint:
        break;
    }
}

// Shared by the arrival on patrol and the wait case. The growl plays on the first step of a stop
// only, and the flag is cleared on leaving so that the next stop growls again.
void AttackingAnimal::WaitStep() {
    if (!isGrowlingg) {
        PlayOnce(Growl);
        isGrowlingg = true;
    }
    TimeToWait += engine::Time::DeltaTime();
    SetBools(false, true, false, false);
    // The test is strict: with TotalTime 3 and frames of 0.5 seconds, the sixth step reaches 3.0
    // and still waits, and the seventh reaches 3.5 and moves on.
    if (TimeToWait > TotalTime) {
        isGrowlingg = false;
        TimeToWait = 0.0f;
        currentWayPoint += 1;
        // Wraps to the first point. With a single point the index stays 0 and the creature waits
        // there again.
        if (currentWayPoint >= static_cast<int>(Waypoint.size())) currentWayPoint = 0;
        if (engine::NavAgent* a = agent.Get()) a->SetSpeed(0.0f);
        motion = MotionState::Waypoint;
    }
}

// Finds targets in three stages: colliders within lookRadius, then those inside the view cone,
// then those with no obstacle on the line between. Each collider that passes is added to
// visibleTarget and sets motion to Saw.
void AttackingAnimal::Visibility() {
    visibleTarget.clear();
    if (lookRadius <= 0.0f) return;  // blind: a sphere of no size still touches what it starts in
    const engine::Vec3 here = Transform().Position();
    const engine::Vec3 forward = Transform().Forward();
    engine::Physics::OverlapSphere(here, lookRadius, static_cast<uint32_t>(targetMask), engine::QueryTriggers::Ignore,
                                   overlap_);
    for (engine::Collider* c : overlap_) {
        engine::SceneObject& target = c->Object();
        const engine::Vec3 to = target.Transform().Position() - here;
        const float dist = glm::length(to);
        // A target at the creature's own position has no direction. The zero vector avoids a
        // division by zero, and the angle below then stays 0, which counts as straight ahead.
        const engine::Vec3 dir = dist > 1e-5f ? to / dist : engine::Vec3(0.0f);
        float angle = 0.0f;
        const float root = std::sqrt(glm::dot(dir, dir) * glm::dot(forward, forward));
        // The cosine is clamped because rounding can push it just past 1, where acos gives no
        // number. The factor turns radians into degrees.
        if (root >= 1e-15f) angle = std::acos(std::clamp(glm::dot(dir, forward) / root, -1.0f, 1.0f)) * 57.29578f;
        // lookAngle is the full width of the cone: 90 means up to 45 degrees to either side.
        // Written as a negated test, it also rejects an angle that is not a number.
        if (!(angle < lookAngle * 0.5f)) continue;
        // The ray ends at the target's distance, so an obstacle behind the target does not hide
        // it.
        if (engine::Physics::Raycast(here, dir, dist, static_cast<uint32_t>(obstacle))) continue;
        visibleTarget.emplace_back(&target);
        motion = MotionState::Saw;
        // Limits the detection sound to the first sighting. Later ones still set motion but leave
        // the audio alone.
        if (!SawPlayer) {
            SawPlayer = true;
            if (engine::AudioSource* s = enemySound.Get()) s->Stop();
            PlayOnce(DetectedSound);
        }
    }
    overlap_.clear();  // keeps no pointers past the call
}

// ------------------------------------------------------------------------------------ health

void AttackingAnimal::Health(float damageAmount) {
    currentHealth -= damageAmount;
    if (currentHealth <= 0.0f && !Isdead) {
        Isdead = true;
        motion = MotionState::Killed;
        targetKilled = true;
        if (engine::AudioSource* s = enemySound.Get()) s->SetLoop(false);
    }
}

// A touch by an object tagged Knife kills outright, whatever health is left; currentHealth is not
// changed.
void AttackingAnimal::OnTriggerEnter(engine::Collider& other) {
    if (!other.Object().CompareTag("Knife")) return;
    engine::Log::Info("aaaaaaaaaaaaaaaaaaaaaaaa");
    Isdead = true;
    motion = MotionState::Killed;
}

void AttackingAnimal::Dead() {
    // The guard is deathHandled_ and not Isdead, because Health and OnTriggerEnter set Isdead
    // before this runs. Testing Isdead here would skip the ragdoll and the sound.
    if (deathHandled_) return;
    deathHandled_ = true;
    Isdead = true;
    // A dead creature strikes no more, even if it died mid-blow.
    targetKilled = true;
    ResetAttack();
    if (engine::NavAgent* a = agent.Get()) a->SetSpeed(0.0f);
    if (AiRagDoll* r = RD.Get()) r->ActiveRagdoll();
    engine::Log::Info("Player Killer");
    PlayOnce(DeadSound);
}

engine::Routine AttackingAnimal::HideLater() {
    // The delay leaves the ragdoll time to fall and the death sound time to play before the whole
    // object is switched off.
    co_await engine::Wait(4.0f);
    Object().SetActive(false);
}

// ---------------------------------------------------------------------------------- sight

void AttackingAnimal::TakeVisibility() {
    lookRadius = 0.0f;
    if (engine::AudioSource* s = enemySound.Get()) s->Stop();
    PlayOnce(Blind);
}

// Sight comes back as a chase and not as the earlier patrol; the Chase step then clears the blind
// and saw animation flags.
void AttackingAnimal::GiveVisibility() {
    if (motion == MotionState::Killed) return;  // the dead stay dead
    blind = false;
    motion = MotionState::Chase;
    lookRadius = OriginalRadius;
}

void AttackingAnimal::ActivateState() {
    engine::Log::Info("State is Activate LetsGo");
    GiveVisibility();
}

// --------------------------------------------------------------------------------- attacks

void AttackingAnimal::DamagePlayer() {
    engine::Log::Info("Appling Damage");
    if (Isdead) return;
    engine::Physics::OverlapSphere(Transform().Position(), AttackRadius, engine::Layers::kAll,
                                   engine::QueryTriggers::Ignore, overlap_);
    // The hits are copied into references before any damage is dealt, because a health call may
    // destroy an object found here. Each reference is checked again in the loop below.
    std::vector<engine::Ref<engine::SceneObject>> hit;
    for (engine::Collider* c : overlap_) hit.emplace_back(&c->Object());
    overlap_.clear();
    // Once per collider found, as the blow is written: a body with two colliders in reach takes two.
    for (const auto& r : hit) {
        engine::SceneObject* o = r.Get();
        if (!o) continue;
        engine::Log::Info(o->Name());
        engine::Log::Info("got Player Health script");
        // The sphere covers all layers, so this check is what picks out whom to hurt: objects
        // without a PlayerHealth component are passed over.
        if (PeerComponents::On(o, "PlayerHealth")) {
            engine::Log::Info("Player Find");
            PeerComponents::Call(o, "PlayerHealth", "UpdateHealth", engine::MethodArg(50.0f));
        }
    }
}

// The exact object name decides where the effect appears: Gorilla at the creature's own position,
// Godzilla at AttackObj. With another name, even Gorilla2, nothing is spawned.
void AttackingAnimal::RockEffect() {
    if (!RockHitPrefab) return;
    const std::string& name = Object().Name();
    if (name == "Gorilla") {
        engine::Instantiate(RockHitPrefab, Transform().Position(), engine::Quat(1, 0, 0, 0));
    } else if (name == "Godzilla") {
        if (engine::SceneObject* a = AttackObj.Get())
            engine::Instantiate(RockHitPrefab, a->Transform().Position(), engine::Quat(1, 0, 0, 0));
    }
}

// Despite its name, AtomicbreathPrefab is not instantiated: the referenced object is switched on,
// and BreathFor switches it off after two seconds.
void AttackingAnimal::ActiveAtomicBreath() {
    engine::SceneObject* breath = AtomicbreathPrefab.Get();
    if (!breath) return;
    breath->SetActive(true);
    StartRoutine(BreathFor());
}

engine::Routine AttackingAnimal::BreathFor() {
    co_await engine::Wait(2.0f);
    if (engine::SceneObject* breath = AtomicbreathPrefab.Get()) breath->SetActive(false);
}

// Gives null when AttackObj is missing or has no box collider; Attack and ResetAttack then do
// nothing.
engine::Collider* AttackingAnimal::StrikeVolume() const {
    engine::SceneObject* a = AttackObj.Get();
    return a ? a->GetComponent<engine::BoxCollider>() : nullptr;
}

// Opens the strike volume, which stays on until ResetAttack closes it. The Isdead test keeps a
// late call from arming it again after Dead has shut it off.
void AttackingAnimal::Attack() {
    if (Isdead) return;
    if (engine::Collider* c = StrikeVolume()) c->SetEnabled(true);
}

// Has no Isdead test, unlike Attack, because Dead calls it after setting that flag and the volume
// must still go off.
void AttackingAnimal::ResetAttack() {
    if (engine::Collider* c = StrikeVolume()) c->SetEnabled(false);
}

void AttackingAnimal::EatPlayer() {
    engine::SceneObject* player = Player.Get();
    if (!player || Isdead) return;
    if (engine::AnimationController* a = anim.Get()) a->speed = 0.5f;
    PeerComponents::Call(player, "WeaponManager", "DisactiveWeapon");
    if (auto* capsule = player->GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(true);
    // First-person control and the character controller are both switched off before the player is
    // moved, so that neither works against the pose set below.
    if (engine::Component* fps = PeerComponents::On(player, "FirstPersonController")) fps->SetEnabled(false);
    if (auto* cc = player->GetComponent<engine::CharacterController>()) cc->SetEnabled(false);
    if (engine::SceneObject* hold = EatPlayerPos.Get()) {
        player->Transform().SetPosition(hold->Transform().Position());
        player->Transform().SetRotation(hold->Transform().Rotation());
        // Parenting comes after the pose is set; from then on the player is carried along with the
        // hold point.
        player->Transform().SetParent(&hold->Transform(), true);
    }
    StartRoutine(EatLater());
}

engine::Routine AttackingAnimal::EatLater() {
    co_await engine::Wait(2.0f);
    // Player is resolved again after the wait, since it may be gone by then. The 400 equals eight
    // of the 50-point blows from DamagePlayer.
    if (engine::SceneObject* player = Player.Get())
        PeerComponents::Call(player, "PlayerHealth", "UpdateHealth", engine::MethodArg(400.0f));
}

void AttackingAnimal::DeadCamAnim() {
    engine::Log::Info("Playing Animation");
    engine::SceneObject* cam = DeadCam.Get();
    if (!cam) return;
    if (auto* a = cam->GetComponent<engine::AnimationController>()) a->SetEnabled(true);
    // Its camera stays off until then: an idle rig would draw the level a second time every frame.
    if (auto* c = cam->GetComponentInChildren<engine::Camera>(true)) c->SetEnabled(true);
}

void AttackingAnimal::StartFade() { StartRoutine(Fade()); }

engine::Routine AttackingAnimal::Fade() {
    // Set ahead of the wait, so strikes are barred during the two seconds as well and not only
    // after them.
    targetKilled = true;
    co_await engine::Wait(2.0f);
    engine::Log::Info("Blast");
}

void AttackingAnimal::FootStepOneSound() { PlayOnce(FootStepOne); }
void AttackingAnimal::FootStepTwoSound() { PlayOnce(FootStepTwo); }

// --------------------------------------------------------------------------------- helpers

void AttackingAnimal::PlayOnce(const std::string& clip) {
    engine::AudioSource* s = enemySound.Get();
    if (!s || clip.empty()) return;
    s->SetClipName(clip);
    s->SetLoop(false);
    s->Play();
}

void AttackingAnimal::SetBools(bool walk, bool idle, bool run, bool attack) {
    engine::AnimationController* a = anim.Get();
    if (!a) return;
    a->SetBool(kWalk, walk);
    a->SetBool(kIdle, idle);
    a->SetBool(kRun, run);
    a->SetBool(kAttack, attack);
}

// Sets speed and movement flags together. Unlike SetBools it leaves the attack flag alone, so
// callers that need it cleared do that themselves.
void AttackingAnimal::Gait(float speed, bool walk, bool run) {
    if (engine::NavAgent* a = agent.Get()) a->SetSpeed(speed);
    if (engine::AnimationController* a = anim.Get()) {
        a->SetBool(kWalk, walk);
        a->SetBool(kIdle, false);
        a->SetBool(kRun, run);
    }
}

void AttackingAnimal::SetDestination(const engine::Vec3& target) {
    engine::NavAgent* a = agent.Get();
    if (!a || !a->IsActiveAndEnabled()) return;
    // Re-asking for the same point every frame would queue a path request each time.
    if (glm::length(a->Destination() - target) < 0.25f) return;
    a->SetDestination(target);
}

void AttackingAnimal::TurnToward(const engine::Vec3& target) {
    engine::Transform& t = Transform();
    const engine::Vec3 d = target - t.Position();
    if (std::abs(d.x) < 1e-5f && std::abs(d.z) < 1e-5f) return;  // straight above or below: no heading
    // The height difference is dropped, so the creature turns about the vertical only and does not
    // tilt toward a higher or lower target.
    const engine::Quat look = engine::LookRotation(engine::Vec3(d.x, 0.0f, d.z));
    const engine::Quat now = t.Rotation();
    // A quaternion and its negative are the same rotation, so the absolute value is compared. Near
    // 1 the creature already faces the target and the transform is not written.
    if (std::abs(glm::dot(now, look)) > 0.9999999f) return;
    // Covers a share of the remaining turn each frame: 0.02 seconds gives a tenth of it, so the
    // turn slows as it closes in. From 0.2 seconds up the clamp makes it complete at once.
    t.SetRotation(glm::slerp(now, look, engine::Clamp01(engine::Time::DeltaTime() * 5.0f)));
}

float AttackingAnimal::PlayerDistance() const {
    engine::SceneObject* p = Player.Get();
    // A missing player counts as very far away, so the tests against DeadDistance fail without a
    // null check of their own.
    return p ? glm::length(p->Transform().Position() - Transform().Position()) : 1e30f;
}

}  // namespace game

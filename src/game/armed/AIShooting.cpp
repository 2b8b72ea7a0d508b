/*
 * Keeps an armed agent heading for its target and facing it, and paces its shots. Each update
 * refreshes the destination and the animation flags first, so movement and pose go on even when
 * range, a dead target or a missing gun stops the firing. The gun holds the fire timer and the
 * ammo count, while the agent holds the reloading flag.
 */
#include "game/armed/AIShooting.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/armed/AIAgent.h"
#include "game/armed/RayCastShooting.h"
#include "game/armed/WeaponIK.h"

namespace game {
namespace {
constexpr engine::AnimationKey kShoot{"Shoot"}, kReload{"Reload"}, kEmpty{"Empty"};
}

// The smaller value wins: an AttackDistance of 8 gives a stopping distance of 6, while 20 would
// give 15 and is capped at 10.
void AIShooting::Enter(AIAgent& agent) {
    // Kept below AttackDistance: an agent stopping farther out than it shoots would never fire.
    if (engine::NavAgent* a = agent.Agent.Get())
        a->SetStoppingDistance(std::min(10.0f, agent.Config().AttackDistance * 0.75f));
}

void AIShooting::Update(AIAgent& agent) {
    if (!agent.isAlive) return;
    float d = 0.0f;
    if (!agent.TargetDistance(d)) return;
    const engine::Vec3 target = agent.Player->Transform().Position();
    agent.SetDestination(target);
    if (engine::AnimationController* anim = agent.anim.Get()) {
        if (agent.Isreloading) {
            anim->SetBool(kShoot, false);
            anim->SetBool(kReload, true);
            anim->SetBool(kEmpty, false);
        } else {
            if (anim->LayerCount() > 1) anim->SetLayerWeight(1, 1.0f);
            anim->SetBool(kShoot, true);
            anim->SetBool(kEmpty, false);
            anim->SetBool(kReload, false);
        }
    }
    agent.FaceTowardTarget();
    RayCastShooting* gun = agent.WeaponShooting.Get();
    // Leaving here also freezes the fire timer, which advances only within range.
    if (d >= agent.Config().AttackDistance) {
        if (gun) gun->StopFiring();
        return;
    }
    if (agent.TargetIsDead() || !gun) return;
    const float dt = engine::Time::DeltaTime();
    gun->CurrentTime += dt;
    if (gun->CurrentTime <= gun->timeforNextFire) return;
    if (gun->AmmoLeft > 0.0f) {
        gun->AmmoLeft -= 1.0f;
        // The aim target not yet taken by the aim component: the player, with the aim's offset.
        engine::Vec3 aim = target;
        if (WeaponIK* ik = agent.WeaponAimming.Get()) {
            engine::SceneObject* t = ik->Target.Get();
            aim = (t ? t->Transform().Position() : target) + ik->Offset;
        }
        // The scatter is a random point in a ball of radius ShootingInacuracy, so a value of 0.5
        // moves the aim by at most half a unit.
        aim += engine::Random::InsideUnitSphere() * agent.ShootingInacuracy;
        gun->StartFiring(aim);
        gun->CurrentTime = 0.0f;
        if (engine::AudioSource* a = agent.AIAudio.Get(); a && !agent.ShootSound.empty())
            a->PlayOneShot(agent.ShootSound);
        gun->UpdateBullets(dt);
        engine::Log::Info("Shooting");
    } else if (!agent.Isreloading) {
        agent.Isreloading = true;
        gun->ReloadWeapon();
        gun->StopFiring();
        engine::Log::Info("Reloading");
    }
}

void AIShooting::Exit(AIAgent& agent) {
    if (engine::NavAgent* a = agent.Agent.Get()) a->SetStoppingDistance(0.0f);
}

}  // namespace game

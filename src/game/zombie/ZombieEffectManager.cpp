/*
 * Turns a hit on a body part, or a knock-back, into an animation. Each public reaction passes one
 * state name to React, which does the shared work on the ZombieManager that OnCreate found on the
 * same object. The reactions are also registered as methods, next to the field, so reflection
 * knows them by name.
 */
#include "game/zombie/ZombieEffectManager.h"

#include "game/zombie/ZombieManager.h"

namespace game {

void ZombieEffectManager::Describe(engine::Describer<ZombieEffectManager>& d) {
    d.Field("zombie", &ZombieEffectManager::zombie);
    d.Method("DamageZombieHead", &ZombieEffectManager::DamageZombieHead);
    d.Method("DamageZombieTorso", &ZombieEffectManager::DamageZombieTorso);
    d.Method("DamageZombieLeftArm", &ZombieEffectManager::DamageZombieLeftArm);
    d.Method("DamageZombieRightArm", &ZombieEffectManager::DamageZombieRightArm);
    d.Method("DamageZombieLeftLeg", &ZombieEffectManager::DamageZombieLeftLeg);
    d.Method("DamageZombieRightLeg", &ZombieEffectManager::DamageZombieRightLeg);
    d.Method("BackFromAttack", &ZombieEffectManager::BackFromAttack);
}

void ZombieEffectManager::OnCreate() { zombie = Object().GetComponent<ZombieManager>(); }

void ZombieEffectManager::React(const char* state) {
    ZombieManager* z = zombie.Get();
    if (!z) return;
    z->IsPerformingAction = true;
    if (engine::AnimationController* a = z->anim.Get()) a->CrossFade(state, 0.2f);
}

void ZombieEffectManager::DamageZombieHead() { React("Head Hit"); }
void ZombieEffectManager::DamageZombieTorso() { React("Torso Hit"); }
// The arm states have no "Hit" in their names, unlike head, torso and legs. These strings name
// states of the animation controller, so a rename has to be made in both places.
void ZombieEffectManager::DamageZombieLeftArm() { React("Left Arm"); }
void ZombieEffectManager::DamageZombieRightArm() { React("Right Arm"); }
void ZombieEffectManager::DamageZombieLeftLeg() { React("Left Leg Hit"); }
void ZombieEffectManager::DamageZombieRightLeg() { React("Right Leg Hit"); }
void ZombieEffectManager::BackFromAttack() { React("KnockBack"); }

}  // namespace game

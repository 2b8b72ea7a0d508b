#pragma once
// Hit reactions by body part and the knock-back after an attack. Each reaction freezes the zombie
// (IsPerformingAction) and cross-fades its animation controller to the reaction's state; returning
// to a state that carries ResetAnimationBoolZombie frees it again.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class ZombieManager;

class ZombieEffectManager : public engine::Component {
public:
    engine::Ref<ZombieManager> zombie;

    static void Describe(engine::Describer<ZombieEffectManager>& d);
    void OnCreate() override;

    void DamageZombieHead();
    void DamageZombieTorso();
    void DamageZombieLeftArm();
    void DamageZombieRightArm();
    void DamageZombieLeftLeg();
    void DamageZombieRightLeg();
    void BackFromAttack();

private:
    void React(const char* state);
};

}  // namespace game

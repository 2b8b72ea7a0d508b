#pragma once
// Chooses an attack from AttacksActions (once: the first choice is kept for every later attack),
// launches it when the cooldown has run out, and hands over to the attack-back state once the
// animation controller reports the attack finished.
#include <memory>
#include <vector>

#include "game/zombie/State.h"
#include "game/zombie/ZombieAttackAction.h"

namespace game {

class AttackBackState;

class AttackState : public State {
public:
    engine::Ref<AttackBackState> BackfromAttackState;
    std::vector<std::shared_ptr<ZombieAttackAction>> AttacksActions;  // content assets
    std::vector<std::shared_ptr<ZombieAttackAction>> PotentialAttackActions;  // scratch
    std::shared_ptr<ZombieAttackAction> CurrentAttackAction;

    static void Describe(engine::Describer<AttackState>& d);
    State* Tick(ZombieManager& ZM) override;
    void OnCreate() override;
    void GetNewAttack(ZombieManager& ZM);
    void AttackTarget(ZombieManager& ZM);
    void ResetStateFlags(ZombieManager& ZM);
};

}  // namespace game

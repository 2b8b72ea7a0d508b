#pragma once
// Striking: one random attack every NextAttackTime seconds while the target stays in reach. The
// weapon volume is switched off whenever the state is left.
#include "game/armed/AIState.h"

namespace game {

class AIMeleeAttack : public AIState {
public:
    AIStateID GetId() override { return AIStateID::Melee; }
    void Enter(AIAgent& agent) override;
    void Update(AIAgent& agent) override;
    void Exit(AIAgent& agent) override;
};

}  // namespace game

#pragma once
// Running after the target; a ranged agent starts shooting inside AttackDistance, a melee one walks
// the last metres and strikes inside MeleeAttackDistance. Never gives the target up.
#include "game/armed/AIState.h"

namespace game {

class AIChaseState : public AIState {
public:
    AIStateID GetId() override { return AIStateID::Chase; }
    void Enter(AIAgent& agent) override;
    void Update(AIAgent& agent) override;
    void Exit(AIAgent& agent) override;
};

}  // namespace game

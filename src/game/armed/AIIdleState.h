#pragma once
// Standing still, looking out for a target.
#include "game/armed/AIState.h"

namespace game {

class AIIdleState : public AIState {
public:
    AIStateID GetId() override { return AIStateID::Idle; }
    void Enter(AIAgent& agent) override;
    void Update(AIAgent& agent) override;
    void Exit(AIAgent& agent) override;
};

}  // namespace game

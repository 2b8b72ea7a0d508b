#pragma once
// Shooting: follows and faces the target, fires at the fire rate while in range, reloads an empty
// clip. Only a chase request (being shot) or death leaves it.
#include "game/armed/AIState.h"

namespace game {

class AIShooting : public AIState {
public:
    AIStateID GetId() override { return AIStateID::Attack; }
    void Enter(AIAgent& agent) override;
    void Update(AIAgent& agent) override;
    void Exit(AIAgent& agent) override;
};

}  // namespace game

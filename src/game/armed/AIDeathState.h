#pragma once
// Death: ragdoll and push at once; the aim and the weapon volume are switched off. Final.
#include "engine/core/Math.h"
#include "game/armed/AIState.h"

namespace game {

class AIDeathState : public AIState {
public:
    engine::Vec3 ForceDirection{0.0f};  // written by AIHealth just before the switch
    AIStateID GetId() override { return AIStateID::Dead; }
    void Enter(AIAgent& agent) override;
    void Update(AIAgent& agent) override;
    void Exit(AIAgent& agent) override;
};

}  // namespace game

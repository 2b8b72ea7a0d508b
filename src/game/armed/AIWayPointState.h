#pragma once
// Patrol along the waypoints, looking out for a target; optionally waiting (and growling once) at each.
#include "game/armed/AIState.h"

namespace game {

class AIWayPointState : public AIState {
public:
    AIStateID GetId() override { return AIStateID::WayPoint; }
    void Enter(AIAgent& agent) override;
    void Update(AIAgent& agent) override;
    void Exit(AIAgent& agent) override;
};

}  // namespace game

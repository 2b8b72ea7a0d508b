#pragma once
// Pauses at a reached waypoint for ZombieManager.TimeTiWaitOnCurrentNode seconds (a target seen
// meanwhile is pursued only after the wait, through the roaming state).
#include "game/zombie/State.h"


namespace game {

class PursueTargetState;
class WaitState;
class WayPointRoamState;
class AttackState;

class WaitState : public State {
public:
    engine::Ref<WayPointRoamState> RoamState;
    float currentTime = 0.0f;  // seconds waited
    static void Describe(engine::Describer<WaitState>& d);
    State* Tick(ZombieManager& ZM) override;
    void OnCreate() override;

};

}  // namespace game

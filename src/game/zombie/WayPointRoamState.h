#pragma once
// Walks the zombie's waypoint loop, looking for the player; waits at each reached waypoint.
#include "game/zombie/State.h"


namespace game {

class PursueTargetState;
class WaitState;
class WayPointRoamState;
class AttackState;

class WayPointRoamState : public State {
public:
    float DistanceToCurrentNode = 0.0f;  // to the current waypoint, measured this step before moving
    engine::Ref<PursueTargetState> _pursueState;
    engine::Ref<WaitState> _waitState;
    static void Describe(engine::Describer<WayPointRoamState>& d);
    State* Tick(ZombieManager& ZM) override;
    void OnCreate() override;
    void MoveZombieToWayPoints(ZombieManager& ZM);
    void FaceWayPoint(ZombieManager& ZM);
};

}  // namespace game

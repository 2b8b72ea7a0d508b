/*
 * Links the chase to the attack: while no action is running, each Tick steers and turns the zombie
 * before deciding on the handover.
 */
#pragma once
// Chases the target until it is within ZombieManager.MaximumAttackDistance.
#include "game/zombie/State.h"


namespace game {

class PursueTargetState;
class WaitState;
class WayPointRoamState;
class AttackState;

class PursueTargetState : public State {
public:
    // Looked up on the same object in OnCreate.
    engine::Ref<AttackState> _AttackState;
    static void Describe(engine::Describer<PursueTargetState>& d);
    State* Tick(ZombieManager& ZM) override;
    void OnCreate() override;
    void MoveTowardTarget(ZombieManager& ZM);
    void FaceTarget(ZombieManager& ZM);
};

}  // namespace game

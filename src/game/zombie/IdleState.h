#pragma once
// Stands still, looking for the player; pursues once a target is known.
#include "game/zombie/State.h"
#include "engine/core/Ref.h"

namespace game {

class PursueTargetState;
class WaitState;
class WayPointRoamState;
class AttackState;

class IdleState : public State {
public:
    engine::Ref<PursueTargetState> _pursuetargetState;
    static void Describe(engine::Describer<IdleState>& d);
    State* Tick(ZombieManager& ZM) override;
    void OnCreate() override;

};

}  // namespace game

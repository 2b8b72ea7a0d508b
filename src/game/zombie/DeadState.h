#pragma once
// Final state: turns the body into a ragdoll and pushes it once.
#include "game/zombie/State.h"
#include "engine/core/Math.h"

namespace game {

class PursueTargetState;
class WaitState;
class WayPointRoamState;
class AttackState;

class DeadState : public State {
public:
    engine::Vec3 ForceDirection{0.0f};  // written by AIHealth before the switch
    float Force = 0.0f;
    static void Describe(engine::Describer<DeadState>& d);
    State* Tick(ZombieManager& ZM) override;
    void OnCreate() override;

};

}  // namespace game

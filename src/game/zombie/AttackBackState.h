#pragma once
// Waits BackTime seconds after an attack, then pursues again.
#include "game/zombie/State.h"


namespace game {

class PursueTargetState;
class WaitState;
class WayPointRoamState;
class AttackState;

class AttackBackState : public State {
public:
    float CurrentTime = 0.0f;
    float BackTime = 0.0f;  // seconds
    engine::Ref<PursueTargetState> pursueState;
    static void Describe(engine::Describer<AttackBackState>& d);
    State* Tick(ZombieManager& ZM) override;
    void OnCreate() override;

};

}  // namespace game

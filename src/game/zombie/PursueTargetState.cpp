/*
 * Moves and turns the zombie toward its target, then tests the distance, so the step that hands
 * over to the attack state has still updated the destination. A running action suspends all of
 * this.
 */
#include "game/zombie/PursueTargetState.h"

#include "engine/nav/NavAgent.h"
#include "game/zombie/AttackState.h"
#include "game/zombie/ZombieManager.h"

namespace game {

void PursueTargetState::Describe(engine::Describer<PursueTargetState>& d) {
    d.Inherit<State>();
    d.Field("_AttackState", &PursueTargetState::_AttackState);
}

void PursueTargetState::OnCreate() { _AttackState = Object().GetComponent<AttackState>(); }

void PursueTargetState::MoveTowardTarget(ZombieManager& ZM) {
    SetAgentSpeed(ZM, ZM.ChaseSpeed);
    if (engine::SceneObject* t = ZM.TargetObject())
        if (engine::NavAgent* a = ZM.Zombieagent.Get()) a->SetDestination(t->Transform().Position());
    SetVertical(ZM, 4.0f);
    FaceTarget(ZM);
}

void PursueTargetState::FaceTarget(ZombieManager& ZM) {
    if (engine::SceneObject* t = ZM.TargetObject()) TurnToward(ZM, t->Transform().Position());
}

State* PursueTargetState::Tick(ZombieManager& ZM) {
    if (ZM.IsPerformingAction) {
        HoldStill(ZM);
        return this;
    }
    // HoldStill switches the agent off during an action, so it must be switched on again before
    // moving.
    SetAgentOn(ZM, true);
    MoveTowardTarget(ZM);
    if (ZM.DistanceToTarget <= ZM.MaximumAttackDistance) {
        // Lets AttackTarget start the attack sound at its next launch.
        ZM.isattacking = true;
        return _AttackState.Get();
    }
    return this;
}

}  // namespace game

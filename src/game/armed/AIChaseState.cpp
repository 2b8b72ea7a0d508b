/*
 * Sends the agent to the target's current position every update and picks speed and next state
 * from the distance.
 */
#include "game/armed/AIChaseState.h"

#include "engine/core/Log.h"
#include "game/armed/AIAgent.h"
#include "game/armed/WeaponIK.h"

namespace game {

void AIChaseState::Enter(AIAgent& agent) {
    if (WeaponIK* ik = agent.WeaponAimming.Get()) ik->SetEnabled(true);  // melee agents have none
}

void AIChaseState::Update(AIAgent& agent) {
    agent.EnemyDetcted = true;
    float d = 0.0f;
    if (!agent.TargetDistance(d)) return;
    agent.SetDestination(agent.Player->Transform().Position());
    const AIAgentConfig& c = agent.Config();
    if (agent.enemytype == AIAgent::EnemyType::Ranged) {
        agent.SetSpeed(c.RunSpeed);
        if (d < c.AttackDistance) agent.ChangeState(AIStateID::Attack);
        return;
    }
    // With AttackDistance 6 and MeleeAttackDistance 2, a target at 8 is run at, at 4 walked at,
    // and at 1.5 the agent stops and strikes. At exactly 6 or 2 the previous speed stays.
    if (d > c.AttackDistance) {
        agent.SetSpeed(c.RunSpeed);
    } else if (c.MeleeAttackDistance < d && d < c.AttackDistance) {
        agent.SetSpeed(c.WalkSpeed);
    } else if (d < c.MeleeAttackDistance) {
        agent.SetSpeed(0.0f);
        engine::Log::Info("less then Melee Attack");
        agent.ChangeState(AIStateID::Melee);
    }
}

void AIChaseState::Exit(AIAgent&) {}

}  // namespace game

/*
 * Times close-range strikes: while the target is nearer than MeleeAttackDistance, a timer kept on
 * the agent builds up and each expiry restarts it and sets the attack flags, and once the target
 * is out of reach the agent goes back to the chase.
 */
#include "game/armed/AIMeleeAttack.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/armed/AIAgent.h"

namespace game {

void AIMeleeAttack::Enter(AIAgent& agent) {
    if (engine::NavAgent* a = agent.Agent.Get()) a->SetStoppingDistance(4.0f);
}

void AIMeleeAttack::Update(AIAgent& agent) {
    float d = 0.0f;
    if (!agent.TargetDistance(d)) return;
    if (d < agent.Config().MeleeAttackDistance) {
        agent.AttackTime += engine::Time::DeltaTime();
        if (agent.AttackTime >= agent.NextAttackTime) {
            engine::Log::Info("inside Attack");
            agent.AttackTime = 0.0f;
            agent.GetRand();
            // AttackNo is read after GetRand. At most one flag comes out true; a value outside 0
            // to 2 clears all three.
            agent.SetAttackBools(agent.AttackNo == 0, agent.AttackNo == 1, agent.AttackNo == 2);
        }
        return;
    }
    agent.ChangeState(AIStateID::Chase);
    agent.SetAttackBools(false, false, false);
}

void AIMeleeAttack::Exit(AIAgent& agent) {
    if (engine::NavAgent* a = agent.Agent.Get()) a->SetStoppingDistance(0.0f);
    // A strike cut short (the agent runs on, or dies) must not leave the blade live.
    agent.DisActiveMeleeWeaponTrigger();
}

}  // namespace game

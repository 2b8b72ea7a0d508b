#include "game/armed/AIDeathState.h"

#include "game/armed/AIAgent.h"
#include "game/armed/AiRagDoll.h"

namespace game {

void AIDeathState::Enter(AIAgent& agent) {
    agent.isAlive = false;
    // Cleared at once too, so the aim does not bend the body in the frame of death.
    agent.EnemyDetcted = false;
    agent.DisActiveMeleeWeaponTrigger();
    const float f = agent.Config().Force;
    if (AiRagDoll* rd = agent.RD.Get()) {
        rd->ActiveRagdoll();
        ForceDirection.y = 5.0f;
        rd->AddDieForce({f * ForceDirection.x, 5.0f * f, f * ForceDirection.z});
    }
}

void AIDeathState::Update(AIAgent& agent) {
    agent.EnemyDetcted = false;
}

void AIDeathState::Exit(AIAgent&) {}

}  // namespace game

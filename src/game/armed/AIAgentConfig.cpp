/*
 * Gives reflection the names of the tuning values that AIAgent::Config hands to the states, such
 * as the speeds, attack distances and layer masks.
 */
#include "game/armed/AIAgentConfig.h"

namespace game {

void AIAgentConfig::Describe(engine::Describer<AIAgentConfig>& d) {
    d.Field("Force", &AIAgentConfig::Force);
    d.Field("AttackDistance", &AIAgentConfig::AttackDistance);
    d.Field("MeleeAttackDistance", &AIAgentConfig::MeleeAttackDistance);
    d.Field("WalkSpeed", &AIAgentConfig::WalkSpeed);
    d.Field("RunSpeed", &AIAgentConfig::RunSpeed);
    d.Field("waitTime", &AIAgentConfig::waitTime);
    d.Field("obstacle", &AIAgentConfig::obstacle);
    d.Field("targetMask", &AIAgentConfig::targetMask);
}

}  // namespace game

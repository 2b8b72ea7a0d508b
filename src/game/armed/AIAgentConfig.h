#pragma once
// Tuning shared by many armed agents: a data asset (content/assets/NAME.json), loaded once per run
// and shared by every agent that names it.
#include "engine/core/Reflection.h"

namespace game {

struct AIAgentConfig {
    float Force = 0.0f;                // scale of the death push
    float AttackDistance = 0.0f;       // ranged: shoots below it; melee: slows to a walk below it
    float MeleeAttackDistance = 0.0f;  // melee: strikes below it
    float WalkSpeed = 3.0f;            // metres per second, patrol and approach
    float RunSpeed = 5.0f;             // metres per second, chase
    float waitTime = 5.0f;             // seconds of a waypoint stop
    int obstacle = 0;                  // layer mask that blocks sight
    int targetMask = 0;                // layer mask searched for targets

    static void Describe(engine::Describer<AIAgentConfig>& d);
};

}  // namespace game

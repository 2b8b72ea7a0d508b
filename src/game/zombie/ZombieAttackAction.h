#pragma once
// One attack of a zombie: a data asset (content/assets/NAME.json) shared by every zombie that lists it.
// Angles are degrees, signed like ZombieManager.AnglefromCurrentTarget (left positive); distances are
// world units. Both windows are inclusive.
#include <string>

#include "engine/core/Reflection.h"

namespace game {

struct ZombieAttackAction {
    std::string AttackAnimation;       // animation-controller state to cross-fade to
    float AttackCoolDownTime = 5.0f;   // seconds before the next attack may be launched
    float MinimumAttackAnlge = 0.0f;
    float MaximumAttackAnlge = 0.0f;
    float MinimumAttackDistance = 0.0f;
    float MaximumAttackDistance = 0.0f;
    static void Describe(engine::Describer<ZombieAttackAction>& d);
};

}  // namespace game

#pragma once
// On a level-trigger object (tag "LT"): whether passing it plays the next level's opening cinematic.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class LevelTriggerHandler : public engine::Component {
public:
    bool HasCinematics = false;
    static void Describe(engine::Describer<LevelTriggerHandler>& d);
};

}  // namespace game

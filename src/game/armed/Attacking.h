#pragma once
// State behaviour on the arms' stab: the knife's blade volume is on from the state's start until
// another state takes over.
#include "engine/animation/StateBehaviour.h"

namespace game {

class Attacking : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::AnimationController& controller, std::string_view stateName, int layer) override;
    void OnStateExit(engine::AnimationController& controller, std::string_view stateName, int layer) override;
};

}  // namespace game

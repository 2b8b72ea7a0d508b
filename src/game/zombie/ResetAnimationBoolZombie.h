#pragma once
// State behaviour on the animation states that a zombie's actions return to: frees the zombie,
// reports a finished attack, and switches the striking volume off.
#include "engine/animation/StateBehaviour.h"

namespace game {

class ResetAnimationBoolZombie : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::AnimationController& controller, std::string_view stateName, int layer) override;
};

}  // namespace game

#pragma once
// Feeds an agent's walking speed to its animation controller ("Blend"), with root motion off.
#include "engine/animation/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/nav/NavAgent.h"

namespace game {

class AILocumotion : public engine::Component {
public:
    engine::Ref<engine::NavAgent> Agent;
    engine::Ref<engine::AnimationController> anim;

    static void Describe(engine::Describer<AILocumotion>& d);
    void OnFirstFrame() override;
    void OnFrame() override;
};

}  // namespace game

#pragma once
// A bridge that collapses through its animation when a cinematic calls BridgeCollepse (the
// controller waits disabled until then). Past level 2 of the episode it is gone: the bridge fell in
// an earlier level.
#include "engine/animation/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class WoodBridge : public engine::Component {
public:
    engine::Ref<engine::AnimationController> anim;

    static void Describe(engine::Describer<WoodBridge>& d);
    void OnFirstFrame() override;
    // Bound in the scene.
    void BridgeCollepse();
};

}  // namespace game

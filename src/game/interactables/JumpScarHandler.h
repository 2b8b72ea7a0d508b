#pragma once
// A scare volume: when the player walks in it plays a one-off effect on a linked object and removes
// itself. The player setting it off stores 1 under its key, and a scare whose key holds 1 plays at
// once when the level loads, so the scene comes back with the effect already played.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class JumpScarHandler : public engine::Component {
public:
    engine::Ref<engine::SceneObject> fallobject;  // carries the EffectHandler
    std::string JumpscarValue;                    // 1 once the player has set it off
    bool PlayerTrigger = false;
    int JumpScarNumber = 0;  // 0 tip over and fall, 1 collapse, 2 particles and sound

    static void Describe(engine::Describer<JumpScarHandler>& d);
    void PlayEffect();
    void OnFirstFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game

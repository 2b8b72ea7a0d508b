#pragma once
// A scare volume: when the player walks in it plays a one-off effect on a linked object and removes
// itself. A scare already seen (its key holds 1) plays at once when the level loads.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class JumpScarHandler : public engine::Component {
public:
    engine::Ref<engine::SceneObject> fallobject;  // carries the EffectHandler
    std::string JumpscarValue;                    // read only
    bool PlayerTrigger = false;
    int JumpScarNumber = 0;  // 0 tip over and fall, 1 collapse, 2 particles and sound

    static void Describe(engine::Describer<JumpScarHandler>& d);
    void PlayEffect();
    void OnFirstFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game

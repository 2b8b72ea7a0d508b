#pragma once
// On the failure panel: turns its front in whatever the time scale and may ask for an interstitial.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class LevelFailedPanel : public engine::Component {
public:
    static constexpr float kTurnSeconds = 0.4f;  // unscaled

    engine::Ref<engine::SceneObject> Fg;

    static void Describe(engine::Describer<LevelFailedPanel>& d);

    void OpenPanel();
};

}  // namespace game

#pragma once
// On the pause panel: turns its front in and out whatever the time scale, and may ask for an
// interstitial on opening. The close turn's end hides the panel and starts time again, but only
// while the panel is still up: Settings pressed during the turn hides it and keeps time stopped
// behind the settings panel.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/tween/Tween.h"

namespace game {

class PausePanelHandler : public engine::Component {
public:
    static constexpr float kTurnSeconds = 0.4f;  // unscaled

    engine::Ref<engine::SceneObject> Fg;
    engine::Vec3 RotPos{0, 0, 0};     // Euler degrees of Fg when open
    engine::Vec3 ClosePos{0, 90, 0};  // when closed

    static void Describe(engine::Describer<PausePanelHandler>& d);

    void OpenPanel();
    void ClosePanel();

private:
    void Closed();
    engine::Tween turn_;
};

}  // namespace game

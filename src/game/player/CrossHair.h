#pragma once
// The crosshair's size follows the player's state: small while aiming, larger while walking and
// running. It eases towards the size of the current state at Speed per second and writes it as the
// width and height of the crosshair rectangle (whose four ticks are anchored to its edges). Its
// child marks are hidden while the sniper scope shows.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectLayout.h"

namespace game {

class CrossHair : public engine::Component {
public:
    engine::Ref<engine::RectLayout> CrossHairIconPanel;
    engine::Ref<engine::SceneObject> Player;  // its PlayerManager flags are read
    float aimSize = 25.0f, IdleSize = 50.0f, walkSize = 75.0f, RunSize = 100.0f;  // canvas units
    float CurrentSize = 50.0f;
    float Speed = 10.0f;  // 1/seconds

    static void Describe(engine::Describer<CrossHair>& d);
    void OnFrame() override;
};

}  // namespace game

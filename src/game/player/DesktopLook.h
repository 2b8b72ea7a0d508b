#pragma once
// Applies the desktop look-and-feel options (field of view, look sensitivity and its scoped
// multiplier, head bob, camera shake, crosshair colour) to the player it sits on: at its first frame
// and whenever the options change, so the settings panel's changes take effect at once. The options
// live with the run's objects (DesktopSettings); without them the player keeps its content values.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class FirstPersonController;

class DesktopLook : public engine::Component {
public:
    static void Describe(engine::Describer<DesktopLook>& d);

    void OnFirstFrame() override;
    void OnFrame() override;
    // Applies every option now (bound, for tools).
    void Apply();

private:
    bool applied_ = false;
};

}  // namespace game

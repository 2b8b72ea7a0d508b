#pragma once
// Puts the desktop options into effect: the window (mode, size, vertical sync, frame-rate cap), the
// interface scale, the master volume and the brightness veil; and applies the player's own key
// bindings over the shipped ones; invert Y goes to the input layer's own switch. It
// applies once when created (before the window opens, so the window starts as the player left it)
// and again on every change. It comes with every front-end scene (the frontendservices template):
// the first copy registers itself and stays for the run, later copies remove their own object.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

namespace game {

class DesktopApplier : public engine::Component {
public:
    // A full-screen image without raycasts, over every canvas: darkens below 1, lightens above.
    engine::Ref<engine::Image> BrightnessVeil;

    static void Describe(engine::Describer<DesktopApplier>& d);

    void Apply();

    void OnCreate() override;

private:
    inline static engine::Ref<DesktopApplier> instance_;
    bool bindingsApplied_ = false;
};

}  // namespace game

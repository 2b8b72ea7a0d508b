#pragma once
// Marks an interface element that only makes sense with touch input (the on-screen joystick, the
// "watch a video" tiles): its object is switched off unless content/settings.json says the device
// has touch ("touch": true; absent on a desktop). A desktop menu shows no widget a mouse cannot use
// well.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class TouchOnly : public engine::Component {
public:
    static bool TouchDevice();

    static void Describe(engine::Describer<TouchOnly>&) {}

    void OnEnable() override;
};

}  // namespace game

#pragma once
// Shows its object only on a touch screen (on-screen sticks and tiles), or, with `withTouch` false,
// only without one (key hints where a touch tile stands). "Touch" means a finger has touched the
// screen in this run; until then a desktop player sees the keyboard layout. The canvas layer sets
// the object's active flag in frame phase 1, so game code should not toggle the same object.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class TouchOnly : public Component {
public:
    bool withTouch = true;

    void OnCreate() override;
    void OnDestroy() override;
    // Active exactly when the touch state asks for it.
    void Apply(bool touchSeen);

    // "withTouch"
    static void Describe(Describer<TouchOnly>& d);
};

}  // namespace engine

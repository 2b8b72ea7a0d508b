#pragma once
// Scene-wide look: fog and ambient light. The first active one in the scene counts.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/TrackedList.h"

namespace engine {

class RenderSettings : public Component {
public:
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;  // exponential squared, per world unit, >= 0
    Color ambientColor{1, 1, 1, 1};
    float ambientIntensity = 0.35f;  // multiplier, >= 0

    static void Describe(Describer<RenderSettings>& d);
    void OnEnable() override;
    void OnDisable() override;
    TrackedSlot& RenderSlot() { return slot_; }  // the render system's bookkeeping

private:
    TrackedSlot slot_;
};

}  // namespace engine

#pragma once
// Scene-wide look: fog (optionally thinning with height), ambient light, the night sky, exposure
// and bloom. The first active one in the scene counts.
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
    float fogHeightFalloff = 0;      // > 0: the fog thins by e per 1/falloff units above fogBaseHeight
    float fogBaseHeight = 0;
    bool sky = false;  // a night sky behind the world: gradient, moon and stars
    Color skyTopColor{0.01f, 0.015f, 0.04f, 1};
    Color skyHorizonColor{0.08f, 0.09f, 0.12f, 1};
    Vec3 moonRotation{-35, 20, 0};  // Euler degrees turning +z towards the moon
    float exposure = 1;             // multiplier before the tone mapper
    float bloom = 0;                // 0..1: glow around bright lights

    static void Describe(Describer<RenderSettings>& d);
    void OnEnable() override;
    void OnDisable() override;
    TrackedSlot& RenderSlot() { return slot_; }  // the render system's bookkeeping

private:
    TrackedSlot slot_;
};

}  // namespace engine

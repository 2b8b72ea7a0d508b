#pragma once
// A light that flickers like a fire: its intensity follows two-dimensional Perlin noise, mapped to
// [0, 1] and scaled by 4. Each light draws its phase from its own generator (seeded by its object's
// path), so lights differ from each other and the game's random sequence is left untouched.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Light.h"

namespace game {

class FireLight : public engine::Component {
public:
    static constexpr float kPhaseRange = 200.0f;
    static constexpr float kIntensity = 4.0f;

    float m_Rnd = 0.0f;
    bool m_Burning = true;
    engine::Ref<engine::Light> m_Light;

    static void Describe(engine::Describer<FireLight>& d);
    // Noise at (x, y) mapped from [-1, 1] to [0, 1].
    static float Flicker(float x, float y);
    void Extinguish();
    void OnFirstFrame() override;
    void OnFrame() override;
};

}  // namespace game

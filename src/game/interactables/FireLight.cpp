/*
 * Varies a light's intensity over time by sampling noise from a starting point of its own.
 * OnFirstFrame picks that point and finds the light, OnFrame writes the intensity while burning,
 * and Extinguish ends both.
 */
#include "game/interactables/FireLight.h"

#include <algorithm>
#include <functional>
#include <glm/gtc/noise.hpp>
#include <random>

#include "engine/core/Time.h"

namespace game {

void FireLight::Describe(engine::Describer<FireLight>& d) {
    d.Field("m_Rnd", &FireLight::m_Rnd);
    d.Field("m_Burning", &FireLight::m_Burning);
    d.Field("m_Light", &FireLight::m_Light);
    d.Method("Extinguish", &FireLight::Extinguish);
}

float FireLight::Flicker(float x, float y) {
    const float n = glm::perlin(glm::vec2(x, y));
    // Noise of -1, 0 and 1 becomes 0, 0.5 and 1, so OnFrame sets 0, 2 and 4. The clamp catches
    // rounding past the ends.
    return std::clamp((n + 1.0f) * 0.5f, 0.0f, 1.0f);
}

void FireLight::OnFirstFrame() {
    std::minstd_rand rng(static_cast<uint32_t>(std::hash<std::string>{}(Object().Path())));
    m_Rnd = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng) * kPhaseRange;
    m_Light = GetComponent<engine::Light>();
}

void FireLight::OnFrame() {
    if (!m_Burning) return;
    engine::Light* l = m_Light.Get();
    if (!l) return;
    const float t = static_cast<float>(engine::Time::SinceStart());
    // Both coordinates advance with time, so the samples run along a diagonal through the noise.
    l->intensity = kIntensity * Flicker(m_Rnd + t, m_Rnd + 2.0f + t);
}

void FireLight::Extinguish() {
    m_Burning = false;
    if (engine::Light* l = m_Light.Get()) l->SetEnabled(false);
}

}  // namespace game

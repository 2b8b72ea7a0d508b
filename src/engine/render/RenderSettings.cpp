/*
 * Publishes the scene-look fields to reflection under their own names, and keeps the render
 * system's list of live settings up to date as components switch on and off.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void RenderSettings::Describe(Describer<RenderSettings>& d) {
    d.Field("fog", &RenderSettings::fog);
    d.Field("fogColor", &RenderSettings::fogColor);
    d.Field("fogDensity", &RenderSettings::fogDensity);
    d.Field("ambientColor", &RenderSettings::ambientColor);
    d.Field("ambientIntensity", &RenderSettings::ambientIntensity);
    d.Field("fogHeightFalloff", &RenderSettings::fogHeightFalloff);
    d.Field("fogBaseHeight", &RenderSettings::fogBaseHeight);
    d.Field("sky", &RenderSettings::sky);
    d.Field("skyTopColor", &RenderSettings::skyTopColor);
    d.Field("skyHorizonColor", &RenderSettings::skyHorizonColor);
    d.Field("moonRotation", &RenderSettings::moonRotation);
    d.Field("exposure", &RenderSettings::exposure);
    d.Field("bloom", &RenderSettings::bloom);
}

// With no current render system nothing is recorded; a component enabled that early is picked up
// by the system's one-time world scan on its first frame.
void RenderSettings::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Track(this);
}
void RenderSettings::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Untrack(this);
}

}  // namespace engine

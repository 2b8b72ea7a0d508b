#include "engine/render/RenderSettings.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void RenderSettings::Describe(Describer<RenderSettings>& d) {
    d.Field("fog", &RenderSettings::fog);
    d.Field("fogColor", &RenderSettings::fogColor);
    d.Field("fogDensity", &RenderSettings::fogDensity);
    d.Field("ambientColor", &RenderSettings::ambientColor);
    d.Field("ambientIntensity", &RenderSettings::ambientIntensity);
}

void RenderSettings::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Track(this);
}
void RenderSettings::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Untrack(this);
}

}  // namespace engine

#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void Light::Describe(Describer<Light>& d) {
    // "type" names the component itself in content, so the field goes by another name.
    d.Field("lightType", &Light::type);
    d.Field("color", &Light::color);
    d.Field("intensity", &Light::intensity);
    d.Field("range", &Light::range);
    d.Field("spotAngle", &Light::spotAngle);
    d.Field("shadows", &Light::shadows);
}

void Light::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Track(this);
}
void Light::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Untrack(this);
}

}  // namespace engine

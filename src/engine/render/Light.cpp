#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void Light::Describe(Describer<Light>& d) {
    d.Field("type", &Light::type);
    // Content names a component by its "type" member, so a scene sets the light's kind under this name.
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

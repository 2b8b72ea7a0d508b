/*
 * Lists the component's fields for reflection and keeps it registered with the render system while
 * it is enabled.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void MeshRenderer::Describe(Describer<MeshRenderer>& d) {
    d.Field("mesh", &MeshRenderer::mesh);
    d.Field("color", &MeshRenderer::color);
    d.Field("material", &MeshRenderer::material);
    d.Field("brightness", &MeshRenderer::brightness);
    d.Field("emission", &MeshRenderer::emission);
    d.Field("castShadows", &MeshRenderer::castShadows);
    d.Field("unlit", &MeshRenderer::unlit);
}

// Without a current render system nothing is registered; enabling the component later does not
// retry by itself.
void MeshRenderer::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Track(this);
}
void MeshRenderer::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Untrack(this);
}

}  // namespace engine

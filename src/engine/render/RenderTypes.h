#pragma once
// Registers the render module's component types by name for content: Camera, Light, MeshRenderer,
// ParticleSystem, TrailRenderer, PostProcessVolume, RenderSettings.

namespace engine {

void RegisterRenderTypes();

}  // namespace engine

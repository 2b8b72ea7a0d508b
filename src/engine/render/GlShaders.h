#pragma once
// GLSL 330 core sources of the OpenGL renderer. Internal to the render module.

namespace engine::gl {

// Meshes are drawn instanced: the model matrix (locations 3..6), colour (7), emission (8) and
// normal matrix (9..11) come per instance.
// Lit meshes: one directional light with a shadow map, point lights with range, ambient, fog.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Depth only, for the shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// One flat colour; the placeholder and the fallback when the lit shader cannot be built.
extern const char* const kFlatVertex;
extern const char* const kFlatFragment;
// Camera-facing particles and trail ribbons, vertex-coloured, with fog.
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
// Full-screen composite: ambient occlusion, motion blur, blur, vignette.
extern const char* const kPostVertex;
extern const char* const kPostFragment;

constexpr int kMaxPointLights = 8;

}  // namespace engine::gl

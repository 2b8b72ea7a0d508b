#pragma once
// GLSL 330 core sources of the OpenGL renderer. Internal to the render module.

namespace engine::gl {

// The prelude of the world shaders (version line, colour space, noise, fog); the lit, sprite and
// sky fragment sources follow it.
extern const char* const kCommon;
// Meshes are drawn instanced: the model matrix (locations 3..6), colour (7), emission (8) and
// normal matrix (9..11) and material (13) come per instance; a vertex tint (12) per vertex.
// Lit meshes, in linear light: one directional light with a shadow map, point and spot lights from
// one uniform list (no pass per light), procedural surfaces, ambient, height fog. Defining
// CHEAP_SURFACES before it (the low level) paints every kind with one noise, one shadow tap, no bump
// and no spot shadow.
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
// Impact decals (uses kSpriteVertex): a ragged dark hole with a scorched rim, multiplied into what
// is drawn (blending by the destination colour), so the surface's own light shows through its rim.
extern const char* const kDecalFragment;
// The night sky behind the main view (kSkyVertex: at the far plane, drawn after the world with the
// depth test): gradient, clouds, stars and the moon.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Full-screen composite: ambient occlusion, motion blur, blur, bloom, tone mapping, vignette, and
// the encoding from linear light for the screen. The fragment source has no version line: each
// variant puts "#version 330 core" and the defines of the effects it has (BLUR, MOTION_BLUR,
// OCCLUSION, BLOOM) before it, so a pass pays only for the effects that are on.
extern const char* const kPostVertex;
extern const char* const kPostFragment;

constexpr int kMaxPointLights = 32;  // point and spot lights together

}  // namespace engine::gl

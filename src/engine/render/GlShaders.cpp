/*
 * Holds the GLSL source texts for the renderer's passes: lit meshes, depth, flat colour, sprites,
 * decals, sky and the final composite. The lit, sprite, decal and sky fragments call functions or
 * read uniforms declared in kCommon, so that text has to come first in their source. The composite
 * fragment also has no #version line and needs one put before it; defines such as CHEAP_SURFACES
 * or BLOOM belong between that line and the body. The world shaders work in linear light, and only
 * the composite tone maps and encodes for display. Names of the out and in variables must stay
 * equal across a vertex and fragment pair.
 */
#include "engine/render/GlShaders.h"

namespace engine::gl {

// Noise blends the hashes of a unit cell's eight corners; the eased weights have zero slope at the
// cell faces, so no creases show there. Height fog multiplies the distance by the mean of exp(-k *
// y) along the ray: with k 0.1, y0 0 and a climb of 10 that is (1 - exp(-1)) / 1 = 0.632. For a
// nearly level ray the quotient would approach 0 / 0, so the density at the camera's height is
// used. The floor of -20 and the cap of 50 keep the exponentials bounded far below the base.
// ToLinear clamps first because pow is undefined for negative input.
const char* const kCommon = R"(#version 330 core
// Shared by the world shaders: colour space, noise and fog.
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColor;       // linear
uniform float uFogDensity;
uniform float uFogFalloff;    // > 0: height fog
uniform float uFogBase;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float Noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x),
                   mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x),
                   mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}

vec3 ApplyFog(vec3 c, vec3 world) {
    if (uFog == 0) return c;
    vec3 d = world - uCameraPosition;
    float dist = length(d);
    float amount;
    if (uFogFalloff > 0.0) {
        // Exponential fog whose density falls off with height, integrated along the ray.
        float k = uFogFalloff;
        float y0 = max(uCameraPosition.y - uFogBase, -20.0);
        float along = abs(d.y) > 1e-3 ? (exp(-k * y0) - exp(-k * (y0 + d.y))) / (k * d.y) : exp(-k * y0);
        amount = 1.0 - exp(-uFogDensity * dist * clamp(along, 0.0, 50.0));
    } else {
        float f = uFogDensity * dist;
        amount = 1.0 - exp(-f * f);
    }
    return mix(c, uFogColor, clamp(amount, 0.0, 1.0));
}
)";

const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;  // per instance: locations 3..6
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec3 iEmission;
layout(location = 9) in mat3 iNormalMatrix;  // 9..11
layout(location = 12) in vec4 aTint;         // per vertex: rgb tint, a: the part's material
layout(location = 13) in float iMaterial;
uniform mat4 uViewProjection;
uniform mat4 uSpotShadowViewProjection;
out vec3 vWorld;
out vec4 vSpotShadow;
out vec3 vLocal;
out vec3 vNormal;
out vec4 vColor;
out vec3 vEmission;
flat out int vMaterial;
flat out int vModelSpace;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vLocal = aPosition;
    vNormal = iNormalMatrix * aNormal;
    vSpotShadow = uSpotShadowViewProjection * world;
    vColor = vec4(iColor.rgb * aTint.rgb, iColor.a);
    vEmission = iEmission;
    // A model's parts carry their own material and keep it on their body as it moves.
    vModelSpace = aTint.a > 0.5 ? 1 : 0;
    vMaterial = aTint.a > 0.5 ? int(aTint.a + 0.5) : int(iMaterial + 0.5);
    gl_Position = uViewProjection * world;
}
)";

// Shadow picks a cascade by depth along the main view and squeezes x into its share of the map:
// with 3 cascades, x 0.5 in cascade 1 reads (0.5 + 1) / 3 = 0.5. Clamping the taps half a texel
// inside stops filtering from reaching the neighbouring cascade. Points outside the maps count as
// lit. Light falls as the square of 1 - d2 / r2: 0.5625 at half the range and zero at the range,
// so skipping farther lights leaves no edge. A new material kind needs a branch in the full Paint,
// an entry in the four cheap tables and a wider clamp.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vLocal;
in vec3 vNormal;
in vec4 vSpotShadow;
in vec4 vColor;
in vec3 vEmission;
flat in int vMaterial;
flat in int vModelSpace;
uniform vec3 uAmbient;
uniform int uHasSun;
uniform vec3 uSunDirection;   // the way the light travels
uniform vec3 uSunColor;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;  // the cascades side by side
uniform vec2 uShadowTexel;           // of one cascade's square
uniform int uCascades;               // 1..3
uniform mat4 uCascadeViewProjection[3];
uniform vec3 uCascadeEnd;            // depth along the main view where each cascade ends
uniform vec3 uViewForward;           // of the main view
uniform vec3 uViewOrigin;
uniform int uLightCount;
uniform vec4 uLightPosRange[32];  // position, range
uniform vec4 uLightColor[32];     // colour, cosine of the spot's edge (-2: a point light)
uniform vec4 uLightDir[32];       // the spot's direction, cosine of its full-bright core
uniform int uDetail;              // noise octaves
uniform int uSpotShadowIndex;     // the light in the list with a shadow map (the flashlight); -1: none
uniform sampler2DShadow uSpotShadowMap;
uniform vec2 uSpotShadowTexel;
out vec4 outColor;

float SpotShadow(vec3 n, vec3 l) {
    vec3 p = vSpotShadow.xyz / vSpotShadow.w * 0.5 + 0.5;
    if (vSpotShadow.w <= 0.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Perspective depth crowds near the far end: the bias shrinks with it.
    float bias = max(0.0004 * (1.0 - dot(n, l)), 0.0001);
    float lit = 0.0;
    for (int y = -1; y <= 1; y += 2)
        for (int x = -1; x <= 1; x += 2)
            lit += texture(uSpotShadowMap, vec3(p.xy + vec2(x, y) * 0.5 * uSpotShadowTexel, p.z - bias));
    return lit * 0.25;
}

float Shadow(vec3 n, vec3 l) {
    if (uShadows == 0) return 1.0;
    float depth = dot(vWorld - uViewOrigin, uViewForward);
    int c = depth > uCascadeEnd.x ? (depth > uCascadeEnd.y ? 2 : 1) : 0;
    if (c >= uCascades) return 1.0;
    vec3 p = (uCascadeViewProjection[c] * vec4(vWorld, 1.0)).xyz * 0.5 + 0.5;
    // A slice's box covers the middle of the view: towards its edges the next, wider one may hold it.
    if ((p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) && c + 1 < uCascades) {
        c += 1;
        p = (uCascadeViewProjection[c] * vec4(vWorld, 1.0)).xyz * 0.5 + 0.5;
    }
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Farther cascades have bigger texels: the bias grows with them.
    float bias = max(0.0025 * (1.0 - dot(n, l)), 0.0008) * (1.0 + float(c));
    float n1 = float(uCascades);
    // Taps stay inside this cascade's square.
    vec2 lo = vec2(uShadowTexel.x * 0.5, uShadowTexel.y * 0.5), hi = vec2(1.0) - lo;
#ifdef CHEAP_SURFACES
    return texture(uShadowMap, vec3((p.x + float(c)) / n1, p.y, p.z - bias));  // low: one filtered tap
#else
    float lit = 0.0;
    for (int y = -1; y <= 1; y += 2)
        for (int x = -1; x <= 1; x += 2) {
            vec2 q = clamp(p.xy + vec2(x, y) * 0.5 * uShadowTexel, lo, hi);
            lit += texture(uShadowMap, vec3((q.x + float(c)) / n1, q.y, p.z - bias));
        }
    return lit * 0.25;
#endif
}

float Fbm(vec3 p) {
    float sum = 0.0, amp = 0.5, total = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (i >= uDetail) break;
        sum += amp * Noise(p);
        total += amp;
        p = p * 2.03 + 17.1;
        amp *= 0.5;
    }
    return sum / max(total, 1e-3);
}

// A procedural surface: scales the albedo, sets roughness and metalness, and gives a bump height.
struct Surface {
    vec3 albedo;
    float rough;
    float metal;
    float height;
    float bump;
};

#ifdef CHEAP_SURFACES
// The low level's painter: one noise per pixel for every kind, the kinds told apart by small tables.
// A software renderer runs every branch of a choice made per pixel, so the full painter would cost
// all of its kinds on every pixel.
const float kRough[14] = float[14](0.6, 0.9, 0.85, 0.95, 0.85, 0.75, 0.3, 0.6, 0.9, 0.55, 0.95, 0.04, 0.4, 0.8);
const float kMetal[14] = float[14](0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.4, 0.0, 0.0, 0.0, 0.2, 0.0, 0.0);
const float kGrain[14] = float[14](1.0, 4.0, 12.0, 2.0, 6.0, 9.0, 3.0, 2.2, 5.0, 5.0, 3.0, 1.0, 20.0, 8.0);
const float kSpread[14] = float[14](0.0, 0.45, 0.5, 0.35, 0.55, 0.35, 0.15, 0.5, 0.35, 0.3, 0.25, 0.0, 0.1, 0.45);
Surface Paint(int kind, vec3 base, vec3 p, vec3 n) {
    int k = clamp(kind, 0, 13);
    float a = Noise(p * kGrain[k]);
    float shade = 1.0 + kSpread[k] * (a - 0.5);
    if (k == 11) shade = 0.4;  // glass
    return Surface(base * shade, kRough[k], kMetal[k], 0.0, 0.0);
}
#else
Surface Paint(int kind, vec3 base, vec3 p, vec3 n) {
    Surface s = Surface(base, 0.6, 0.0, 0.0, 0.0);
    if (kind == 1) {  // concrete
        float a = Fbm(p * 2.5), b = Noise(p * 12.0);
        s.albedo = base * (0.7 + 0.45 * a) * (0.92 + 0.16 * b);
        s.rough = 0.9; s.height = a * 0.6 + b * 0.4; s.bump = 0.6;
    } else if (kind == 2) {  // asphalt, with puddles
        float grain = Noise(p * 12.0), patch = Fbm(p * 0.35 + 3.0);
        float wet = smoothstep(0.52, 0.6, patch) * step(0.5, n.y);
        s.albedo = base * (0.55 + 0.5 * grain) * mix(1.0, 0.45, wet);
        s.rough = mix(0.85, 0.08, wet); s.height = grain * (1.0 - wet); s.bump = 0.5;
    } else if (kind == 3) {  // dirt
        float a = Fbm(p * 1.2), b = Fbm(p * 4.0);
        s.albedo = base * mix(vec3(0.7, 0.68, 0.66), vec3(1.1, 1.05, 0.95), a) * (0.85 + 0.25 * b);
        s.rough = 0.95; s.height = b; s.bump = 0.5;
    } else if (kind == 4) {  // grass
        float blades = Noise(p * vec3(28.0, 3.0, 28.0)), tone = Fbm(p * 0.4);
        s.albedo = base * mix(vec3(0.75, 0.8, 0.45), vec3(1.05, 1.1, 0.8), tone) * (0.6 + 0.6 * blades);
        s.rough = 0.85; s.height = blades; s.bump = 1.2;
    } else if (kind == 5) {  // wood: planks with grain
        vec3 q = abs(n.y) > 0.7 ? p.xzy : p;
        float grain = Fbm(vec3(q.x * 1.5, q.y * 18.0, q.z * 18.0));
        float rings = 0.5 + 0.5 * sin(q.y * 60.0 + grain * 10.0);
        float seam = smoothstep(0.0, 0.03, abs(fract(q.y * 4.0 + 0.5 * step(0.5, fract(q.x * 0.5))) - 0.5) - 0.46);
        s.albedo = base * (0.65 + 0.3 * rings) * (0.6 + 0.4 * (1.0 - seam));
        s.rough = 0.75; s.height = rings * 0.4 - seam; s.bump = 0.4;
    } else if (kind == 6 || kind == 7) {  // metal; rust eats into it in patches
        float brushed = Noise(p * vec3(80.0, 3.0, 3.0));
        float rust = kind == 7 ? smoothstep(0.42, 0.62, Fbm(p * 2.2)) : 0.0;
        float flakes = Fbm(p * 12.0);
        vec3 rustColour = vec3(0.32, 0.12, 0.04) * (0.6 + 0.8 * flakes);
        s.albedo = mix(base * (0.85 + 0.15 * brushed), rustColour, rust);
        s.rough = mix(0.3, 0.95, rust); s.metal = 1.0 - rust; s.height = rust * flakes + brushed * 0.1; s.bump = 0.6;
    } else if (kind == 8) {  // brick
        float row = floor(p.y / 0.16);
        float along = (abs(n.x) > abs(n.z) ? p.z : p.x) / 0.42 + row * 0.5;
        // Mortar lines fade out where they would be thinner than a pixel, so far walls do not shimmer.
        float lines = clamp(1.5 - 4.0 * max(fwidth(p.y / 0.16), fwidth(along)), 0.0, 1.0);
        float mortar = lines * max(step(fract(p.y / 0.16), 0.1), step(fract(along), 0.04));
        float tone = Hash(vec3(floor(along), row, 1.0));
        vec3 brick = base * (0.7 + 0.5 * tone) * (0.85 + 0.3 * Fbm(p * 6.0));
        s.albedo = mix(brick, base * 0.55 + vec3(0.08), mortar);
        s.rough = 0.9; s.height = 1.0 - mortar; s.bump = 0.5;
    } else if (kind == 9) {  // skin: blotches, veins, grime
        float blotch = Fbm(p * 5.0), veins = abs(Noise(p * 14.0) - 0.5);
        s.albedo = base * (0.8 + 0.35 * blotch) * mix(vec3(0.75, 0.55, 0.55), vec3(1.0), smoothstep(0.0, 0.06, veins));
        s.rough = 0.55; s.height = blotch * 0.3; s.bump = 0.3;
    } else if (kind == 10) {  // cloth: weave and stains
        // The weave only where it is larger than a pixel; further away it would shimmer.
        float fine = clamp(1.0 - 3.0 * fwidth(p.y * 60.0), 0.0, 1.0);
        float weave = 0.5 + 0.25 * fine * (sin(p.x * 120.0) + sin(p.y * 120.0 + p.z * 120.0));
        float stain = smoothstep(0.5, 0.75, Fbm(p * 3.0 + 5.0));
        s.albedo = base * (0.8 + 0.25 * weave) * mix(vec3(1.0), vec3(0.45, 0.28, 0.22), stain);
        s.rough = 0.95; s.height = weave; s.bump = 0.25;
    } else if (kind == 11) {  // glass
        s.albedo = base * 0.4; s.rough = 0.04; s.metal = 0.2;
    } else if (kind == 12) {  // plastic
        s.albedo = base * (0.95 + 0.1 * Noise(p * 20.0)); s.rough = 0.4;
    } else if (kind == 13) {  // leaves
        float a = Fbm(p * 3.0), b = Noise(p * 25.0);
        s.albedo = base * mix(vec3(0.6, 0.7, 0.4), vec3(1.1, 1.1, 0.8), a) * (0.7 + 0.4 * b);
        s.rough = 0.8; s.height = b; s.bump = 1.0;
    }
    return s;
}
#endif

// Tilts the normal by the screen-space slope of a height field.
vec3 Bumped(vec3 n, vec3 pos, float h, float strength) {
    vec3 dpdx = dFdx(pos), dpdy = dFdy(pos);
    vec3 r1 = cross(dpdy, n), r2 = cross(n, dpdx);
    float det = dot(dpdx, r1);
    if (abs(det) < 1e-10 || strength <= 0.0) return n;
    vec3 grad = sign(det) * (dFdx(h) * r1 + dFdy(h) * r2);
    return normalize(abs(det) * n - strength * 0.02 * grad);
}

void main() {
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 base = ToLinear(vColor.rgb);
    vec3 p = vModelSpace != 0 ? vLocal : vWorld;
    Surface s = Paint(vMaterial, base, p, n);
#ifndef CHEAP_SURFACES
    if (s.bump > 0.0 && uDetail > 1) n = Bumped(n, vWorld, s.height, s.bump);
#endif
    vec3 v = normalize(uCameraPosition - vWorld);
    float shininess = mix(512.0, 4.0, s.rough);
    float specStrength = mix(0.04, 1.0, s.metal) * (1.0 - s.rough * 0.85);
    vec3 specColour = mix(vec3(1.0), s.albedo, s.metal);
    vec3 diffuse = uAmbient * (0.75 + 0.25 * n.y);  // a little more from the sky than the ground
    vec3 specular = vec3(0.0);
    if (uHasSun != 0) {
        vec3 l = -normalize(uSunDirection);
        float sh = Shadow(n, l);
        diffuse += uSunColor * max(dot(n, l), 0.0) * sh;
        specular += uSunColor * pow(max(dot(n, normalize(l + v)), 0.0), shininess) * sh * step(0.0, dot(n, l));
    }
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPosRange[i].xyz - vWorld;
        float d2 = dot(toLight, toLight);
        float r2 = uLightPosRange[i].w * uLightPosRange[i].w;
        if (d2 >= r2) continue;
        float dist = sqrt(d2);
        vec3 l = toLight / max(dist, 1e-4);
        float fall = 1.0 - d2 / r2;
        fall *= fall;
        if (uLightColor[i].w > -1.5) fall *= smoothstep(uLightColor[i].w, uLightDir[i].w, dot(-l, uLightDir[i].xyz));
        float nl = dot(n, l);
        if (fall <= 0.0 || nl <= 0.0) continue;
#ifndef CHEAP_SURFACES
        if (i == uSpotShadowIndex) fall *= SpotShadow(n, l);
#endif
        vec3 radiance = uLightColor[i].rgb * fall;
        diffuse += radiance * nl;
        specular += radiance * pow(max(dot(n, normalize(l + v)), 0.0), shininess);
    }
    // Metal keeps some diffuse and catches the sky's light, so guns do not read as black holes.
    specular += uAmbient * 0.6;
    vec3 c = s.albedo * (1.0 - s.metal * 0.4) * diffuse + specColour * specStrength * specular + vEmission;
    outColor = vec4(ApplyFog(c, vWorld), vColor.a);
}
)";

// Reads position and instance matrix from the same locations as kLitVertex, so the mesh and
// instance buffers of the lit pass fit without another layout. When the pass fills a shadow map,
// uViewProjection must be the matrix the lit shader later gets for that map
// (uCascadeViewProjection or uSpotShadowViewProjection); otherwise the lookup compares depths from
// two different projections and shadows land in the wrong place.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * iModel * vec4(aPosition, 1.0); }
)";

// Depth comes from gl_Position through the rasterizer, so main has nothing to do. There is no
// colour output, which suits a target with depth alone; a bound colour buffer would receive
// undefined values unless its writes are masked. Instance alpha is not read here, so a see-through
// mesh drawn with this writes the same depth as a solid one.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Uses the attribute locations of kLitVertex for position, matrix and colour, so a mesh set up for
// the lit shader can be drawn with this one unchanged. The per-vertex tint and the materials are
// left out: a model with many parts appears in the single colour of its instance. No world
// position is passed on, so a fragment shader paired with it cannot apply fog.
const char* const kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() {
    vColor = iColor;
    gl_Position = uViewProjection * iModel * vec4(aPosition, 1.0);
}
)";

// The composite raises to 1 / 2.2, so this raises to 2.2: 0.5 becomes 0.218 here and 0.5 again on
// screen. That holds at exposure 1, without other effects, up to a given value of about 0.877,
// which is the tone map's knee of 0.75 in linear light. Above it highlights are compressed, and a
// given 1.0 is shown as about 0.957. The conversion is written out because this text has its own
// #version line and does not build on kCommon.
const char* const kFlatFragment = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
// Unlit colours are given as shown: into linear light, so the composite's encoding gives them back.
void main() { outColor = vec4(pow(max(vColor.rgb, vec3(0.0)), vec3(2.2)), vColor.a); }
)";

// Positions arrive already in world space, so whoever fills the buffer has to place and turn the
// quads and ribbons on the CPU. Locations 1 and 2 mean colour and uv here, unlike in the mesh
// shaders, where 1 is the normal, so the two need separate vertex layouts. The outputs match the
// inputs of both kSpriteFragment and kDecalFragment.
const char* const kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vUv = aUv;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The ribbon mark is tested per pixel on the interpolated uv, so all the vertices of a ribbon need
// a negative v; a mix of signs would bring the round mask back over part of it. Fog changes only
// the colour and leaves alpha alone: a distant sprite turns towards the fog colour instead of
// becoming more transparent. Pixels with an alpha under 0.004, about 1 / 255, are dropped before
// the fog is worked out, as they would hardly show.
const char* const kSpriteFragment = R"(
in vec4 vColor;
in vec2 vUv;
in vec3 vWorld;
out vec4 outColor;
void main() {
    // uv.y < 0 marks ribbons (no round mask); particles fade towards their rim.
    float mask = vUv.y < 0.0 ? 1.0 : smoothstep(1.0, 0.55, length(vUv * 2.0 - 1.0));
    vec4 c = vec4(ToLinear(vColor.rgb), vColor.a * mask);
    if (c.a < 0.004) discard;
    outColor = vec4(ApplyFog(c.rgb, vWorld), c.a);
}
)";

// The output is a factor for the surface below: white leaves it unchanged under a multiplying
// blend, and a full hole gives (0.06, 0.05, 0.045). With a fade of 0.5 the hole's red becomes
// 0.53, so decals vanish by going white, not through alpha, which stays 1. Red in vColor is a seed
// and not a colour: it shifts the noise so that each value gets its own edge and cracks. Taking
// the largest of hole, scorch and cracks, not their sum, keeps the mix within 0 to 1. All three
// end by radius 0.95, so the quad's corners are discarded.
const char* const kDecalFragment = R"(
in vec4 vColor;   // a: the decal's fade
in vec2 vUv;
in vec3 vWorld;
out vec4 outColor;
void main() {
    vec2 q = vUv * 2.0 - 1.0;
    float r = length(q);
    float angle = atan(q.y, q.x);
    // A hole with a ragged edge, a scorched ring around it and a few cracks running out.
    float edge = 0.28 + 0.07 * Noise(vec3(angle * 2.5, vColor.r * 40.0, 0.0));
    float hole = 1.0 - smoothstep(edge - 0.05, edge + 0.03, r);
    float cracks = smoothstep(0.75, 0.95, Noise(vec3(angle * 6.0, 7.0 + vColor.r * 40.0, 1.0))) * (1.0 - smoothstep(0.4, 0.95, r));
    float scorch = (1.0 - smoothstep(edge, 0.95, r)) * 0.55;
    float dark = max(hole, max(scorch, cracks * 0.7)) * vColor.a;
    if (dark < 0.01) discard;
    outColor = vec4(mix(vec3(1.0), vec3(0.06, 0.05, 0.045), dark), 1.0);
}
)";

// The view ray comes from unprojecting the pixel on the far plane, so the inverse matrix and
// uCameraPosition must belong to the same camera. Clouds divide by dir.y + 0.15 and are used only
// above -0.05, which keeps the divisor at 0.1 or more. uMoonDirection must have length 1, because
// the disc is cut by cosine: 0.99955 is about 1.7 degrees from the centre, and the rim ends near
// 2.1. Clouds are mixed in after the moon, so they veil it. The sky has no distance for ApplyFog;
// fog instead covers it fully below -0.02 and is gone at 0.3.
const char* const kSkyFragment = R"(
in vec2 vUv;
uniform mat4 uInverseViewProjection;
uniform vec3 uSkyTop;        // linear
uniform vec3 uSkyHorizon;
uniform vec3 uMoonDirection;  // towards the moon
uniform int uSkyDetail;       // 1: no clouds (the low quality level)
out vec4 outColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float up = max(dir.y, 0.0);
    vec3 c = mix(uSkyHorizon, uSkyTop, pow(up, 0.45));
    if (dir.y < 0.0) c = uSkyHorizon * 0.6;
    // Thin cloud banks, lit faintly from the moon's side.
    float moonward = max(dot(dir, uMoonDirection), 0.0);
    vec2 cloudUv = dir.xz / (dir.y + 0.15);
    float clouds = dir.y > -0.05 && uSkyDetail > 1
        ? smoothstep(0.5, 0.85, Noise(vec3(cloudUv * 1.5, 0.0)) * 0.6 + Noise(vec3(cloudUv * 4.0, 3.0)) * 0.4)
        : 0.0;
    // Stars: one in a few hundred cells of the direction grid, fading towards the horizon.
    vec3 q = dir * 220.0;
    vec3 cell = floor(q);
    float h = Hash(cell);
    float star = step(0.985, h) * smoothstep(0.45, 0.0, length(fract(q) - 0.5)) * (0.4 + 2.0 * fract(h * 91.7));
    c += vec3(0.8, 0.85, 1.0) * star * smoothstep(0.02, 0.25, up) * (1.0 - clouds);
    // The moon: a bright disc with darker seas, and its halo.
    float disc = smoothstep(0.99935, 0.99955, moonward);
    if (disc > 0.0) {  // the seas' noise only where the disc is (software rendering pays per pixel)
        float seas = smoothstep(0.35, 0.65, Noise(dir * 300.0) * 0.6 + Noise(dir * 700.0) * 0.4);
        c = mix(c, vec3(1.3, 1.27, 1.2) * (0.6 + 0.4 * seas), disc);
    }
    c += vec3(0.5, 0.55, 0.7) * (pow(moonward, 200.0) * 0.35 + pow(moonward, 12.0) * 0.05);
    c = mix(c, uSkyHorizon * 1.3 + vec3(0.06, 0.065, 0.08) * pow(moonward, 4.0), clouds * 0.7 * smoothstep(-0.05, 0.2, dir.y));
    if (uFog != 0) c = mix(uFogColor, c, smoothstep(-0.02, 0.3, dir.y));
    outColor = vec4(c, 1.0);
}
)";

// Vertex numbers 0, 1 and 2 give p as (0,0), (2,0) and (0,2), which become the clip corners
// (-1,-1), (3,-1) and (-1,3); the screen is the part where vUv runs from 0 to 1. It needs no
// vertex buffer, just a draw of three vertices with a vertex array bound, as the core profile
// demands. With z equal to w the depth is exactly 1, the usual clear value, so the depth test has
// to let equal values pass or no sky appears.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    // One triangle over the screen at the far plane: drawn after the world, it shades only what the
    // world left empty.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The same corner trick as kSkyVertex, but with z at 0, the middle of the depth range, as the
// composite has no world to stay behind. A depth test against a filled buffer could reject it, so
// the pass has to run without one. A single triangle also avoids the diagonal of a two-triangle
// quad, along which the GPU shades some pixel blocks twice.
const char* const kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    // One triangle covering the screen.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Each optional effect needs both its define and a uniform above zero; blur takes precedence over
// motion blur, as they share one if chain. Occlusion and bloom act on linear light, then come
// exposure, tone map, vignette and encoding, with grain last so that it stays within 0.009 of the
// shown value. Occlusion takes the smaller of the two depth steps per axis, so the plane is not
// stretched across an object's edge. At full strength with all samples occluded, 0.4 of the colour
// remains. uSamples must be above zero there, since it divides. Bloom reads mip levels 2, 4 and 6,
// which must be built beforehand.
const char* const kPostFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uDepth;
uniform vec2 uTexel;          // 1 / image size
uniform float uAspect;        // width / height
uniform int uSamples;         // taps for blur and occlusion
uniform float uVignette;      // 0..1 each; 0: off
uniform float uBlur;
uniform float uMotionBlur;
uniform float uOcclusion;
uniform vec2 uNearFar;        // of the main view, for linear depth
uniform mat4 uInverseViewProjection;
uniform mat4 uPreviousViewProjection;
uniform int uHasHistory;
uniform float uBloom;         // 0..1; 0: off (the scene has no mip chain then)
uniform float uExposure;
uniform float uTime;          // seconds, for the grain
out vec4 outColor;

// Linear below the knee, so an interface-like scene keeps its colours; highlights roll off.
vec3 ToneMap(vec3 c) {
    const float knee = 0.75;
    vec3 over = max(c - knee, vec3(0.0));
    return min(c, vec3(knee)) + (1.0 - knee) * (vec3(1.0) - exp(-over / (1.0 - knee)));
}

const float kGolden = 2.39996323;

float LinearDepth(vec2 uv) {
    float d = texture(uDepth, uv).r * 2.0 - 1.0;
    float n = uNearFar.x, f = uNearFar.y;
    return 2.0 * n * f / (f + n - d * (f - n));
}

vec3 Blurred(vec2 uv, float radiusPixels) {
    vec3 sum = texture(uScene, uv).rgb;
    float weight = 1.0;
    for (int i = 1; i < uSamples * 2; ++i) {
        float r = sqrt(float(i) / float(uSamples * 2)) * radiusPixels;
        float a = float(i) * kGolden;
        sum += texture(uScene, uv + vec2(cos(a), sin(a)) * r * uTexel).rgb;
        weight += 1.0;
    }
    return sum / weight;
}

void main() {
    vec2 uv = vUv;
    vec3 c;
#ifdef BLUR
    if (uBlur > 0.0) {
        c = Blurred(uv, 2.0 + 14.0 * uBlur);
    } else
#endif
#ifdef MOTION_BLUR
    if (uMotionBlur > 0.0 && uHasHistory != 0) {
        // Where this pixel was on the previous frame, from its depth and the two camera matrices.
        vec4 ndc = vec4(uv * 2.0 - 1.0, texture(uDepth, uv).r * 2.0 - 1.0, 1.0);
        vec4 world = uInverseViewProjection * ndc;
        world /= world.w;
        vec4 prev = uPreviousViewProjection * world;
        vec2 prevUv = prev.xy / prev.w * 0.5 + 0.5;
        vec2 velocity = clamp((uv - prevUv) * uMotionBlur, vec2(-0.05), vec2(0.05));
        c = vec3(0.0);
        for (int i = 0; i < 8; ++i) c += texture(uScene, uv - velocity * (float(i) / 7.0)).rgb;
        c /= 8.0;
    } else
#endif
    {
        c = texture(uScene, uv).rgb;
    }
#ifdef OCCLUSION
    if (uOcclusion > 0.0) {
        // A sample occludes when it lies in front of the plane through this pixel (extrapolated
        // from the neighbours' depths), so flat and sloping surfaces do not darken themselves.
        float centre = LinearDepth(uv);
        float dxp = LinearDepth(uv + vec2(uTexel.x, 0.0)) - centre, dxn = centre - LinearDepth(uv - vec2(uTexel.x, 0.0));
        float dyp = LinearDepth(uv + vec2(0.0, uTexel.y)) - centre, dyn = centre - LinearDepth(uv - vec2(0.0, uTexel.y));
        vec2 slope = vec2(abs(dxp) < abs(dxn) ? dxp : dxn, abs(dyp) < abs(dyn) ? dyp : dyn);
        float radius = clamp(30.0 / centre, 2.0, 24.0);  // pixels: nearer surfaces get a wider ring
        float occluded = 0.0;
        for (int i = 0; i < uSamples; ++i) {
            float a = float(i) * kGolden;
            vec2 offset = vec2(cos(a), sin(a)) * ((float(i) + 0.5) / float(uSamples) * radius);
            float expected = centre + dot(slope, offset);
            float diff = expected - LinearDepth(uv + offset * uTexel);  // > 0: the sample is in front
            occluded += step(0.02 * centre, diff) * (1.0 - smoothstep(0.3, 1.5, diff));
        }
        c *= 1.0 - uOcclusion * 0.6 * occluded / float(uSamples);
    }
#endif
#ifdef BLOOM
    if (uBloom > 0.0) {
        // The blurred mip levels of what is brighter than white glow over their surroundings.
        vec3 glow = textureLod(uScene, uv, 2.0).rgb * 0.25 + textureLod(uScene, uv, 4.0).rgb * 0.35 +
                    textureLod(uScene, uv, 6.0).rgb * 0.4;
        c += uBloom * max(glow - vec3(0.55), vec3(0.0)) * 0.9;
    }
#endif
    c = ToneMap(c * uExposure);
    if (uVignette > 0.0) {
        vec2 d = (uv - 0.5) * vec2(uAspect, 1.0) / (0.5 * length(vec2(uAspect, 1.0)));
        c *= 1.0 - uVignette * smoothstep(0.35, 1.0, length(d));
    }
    c = pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2));
#ifdef BLOOM
    if (uBloom > 0.0) {  // a faint film grain with the night look
        float g = fract(sin(dot(uv * 1000.0 + uTime, vec2(12.9898, 78.233))) * 43758.5453);
        c += (g - 0.5) * 0.018;
    }
#endif
    outColor = vec4(c, 1.0);
}
)";

}  // namespace engine::gl

#include "engine/render/GlShaders.h"

namespace engine::gl {

const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;  // per instance: locations 3..6
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec3 iEmission;
layout(location = 9) in mat3 iNormalMatrix;  // 9..11
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vShadow;
out vec4 vColor;
out vec3 vEmission;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = iNormalMatrix * aNormal;
    vShadow = uLightViewProjection * world;
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uViewProjection * world;
}
)";

const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vShadow;
in vec4 vColor;
in vec3 vEmission;
uniform vec3 uAmbient;
uniform int uHasSun;
uniform vec3 uSunDirection;   // the way the light travels
uniform vec3 uSunColor;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform int uPointCount;
uniform vec3 uPointPosition[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 outColor;

float Shadow(vec3 n, vec3 l) {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = max(0.0025 * (1.0 - dot(n, l)), 0.0008);
    float lit = 0.0;
    for (int y = -1; y <= 1; y += 2)
        for (int x = -1; x <= 1; x += 2)
            lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * 0.5 * uShadowTexel, p.z - bias));
    return lit * 0.25;
}

void main() {
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 light = uAmbient;
    if (uHasSun != 0) {
        vec3 l = -normalize(uSunDirection);
        float d = max(dot(n, l), 0.0);
        light += uSunColor * d * Shadow(n, l);
    }
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i] - vWorld;
        float dist = length(toLight);
        float fall = clamp(1.0 - (dist * dist) / (uPointRange[i] * uPointRange[i]), 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, toLight / max(dist, 1e-4)), 0.0) * fall * fall;
    }
    vec3 c = vColor.rgb * light + vEmission;
    if (uFog != 0) {
        float f = uFogDensity * length(vWorld - uCameraPosition);
        c = mix(uFogColor, c, clamp(exp(-f * f), 0.0, 1.0));
    }
    outColor = vec4(c, vColor.a);
}
)";

const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * iModel * vec4(aPosition, 1.0); }
)";

const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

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

const char* const kFlatFragment = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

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

const char* const kSpriteFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in vec3 vWorld;
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 outColor;
void main() {
    // uv.y < 0 marks ribbons (no round mask); particles fade towards their rim.
    float mask = vUv.y < 0.0 ? 1.0 : smoothstep(1.0, 0.55, length(vUv * 2.0 - 1.0));
    vec4 c = vec4(vColor.rgb, vColor.a * mask);
    if (c.a < 0.004) discard;
    if (uFog != 0) {
        float f = uFogDensity * length(vWorld - uCameraPosition);
        c.rgb = mix(uFogColor, c.rgb, clamp(exp(-f * f), 0.0, 1.0));
    }
    outColor = c;
}
)";

const char* const kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    // One triangle covering the screen.
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kPostFragment = R"(#version 330 core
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
out vec4 outColor;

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
    if (uBlur > 0.0) {
        c = Blurred(uv, 2.0 + 14.0 * uBlur);
    } else if (uMotionBlur > 0.0 && uHasHistory != 0) {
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
    } else {
        c = texture(uScene, uv).rgb;
    }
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
    if (uVignette > 0.0) {
        vec2 d = (uv - 0.5) * vec2(uAspect, 1.0) / (0.5 * length(vec2(uAspect, 1.0)));
        c *= 1.0 - uVignette * smoothstep(0.35, 1.0, length(d));
    }
    outColor = vec4(c, 1.0);
}
)";

}  // namespace engine::gl

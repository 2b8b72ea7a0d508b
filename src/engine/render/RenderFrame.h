#pragma once
// What the render system hands a renderer each frame: plain data, gathered from the live components,
// with no pointers into the scene. Vectors keep their capacity from frame to frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"

namespace engine {

struct RenderView {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};  // for the frame's aspect ratio
    Vec3 position{0.0f};
    float fieldOfView = 60, nearClip = 0.1f, farClip = 500;  // degrees, world units
    ClearFlags clear = ClearFlags::Color;
    Color background{0, 0, 0, 1};
    uint32_t cullingMask = ~0u;
    bool isMain = false;
};

enum class MeshDrawFlags : uint32_t { None = 0, Placeholder = 1, CastsShadow = 2, Unlit = 4 };

struct RenderMesh {
    uint32_t mesh = 0;  // MeshLibrary id
    uint32_t layerBit = 1;
    uint32_t flags = 0;  // MeshDrawFlags bits
    Mat4 model{1.0f};
    Vec4 bounds{0, 0, 0, 1};  // world-space bounding sphere: centre, radius
    Color color{1, 1, 1, 1};  // material colour x brightness
    Vec3 emission{0.0f};
    int material = 0;  // SurfaceMaterial
};

struct RenderLight {
    bool directional = false;
    Vec3 position{0.0f};
    Vec3 direction{0, -1, 0};  // the way the light travels
    Vec3 color{1.0f};          // colour x intensity
    float range = 10;          // point and spot lights: world units
    bool shadows = false;
    bool spot = false;
    float spotCosOuter = 0.8f, spotCosInner = 0.9f;  // cosines of the cone's edge and its full-bright core
};

struct RenderBillboard {
    Vec3 position{0.0f};
    float size = 1;  // world units
    Color color{1, 1, 1, 1};
    uint32_t layerBit = 1;
};

// A ribbon through points, oldest first; `first`..`first + count` in RenderFrame::trailPoints.
struct RenderTrail {
    uint32_t first = 0, count = 0;
    float width = 0.1f;
    Color color{1, 1, 1, 1};
    uint32_t layerBit = 1;
};

struct RenderTrailPoint {
    Vec3 position{0.0f};
    float fade = 1;  // 1 at the head, 0 when the point expires
};

// An impact mark lying on a surface: a square of `size` across, turned by `spin` about the normal.
struct RenderDecal {
    Vec3 position{0.0f};
    Vec3 normal{0, 1, 0};
    float size = 0.1f;
    float spin = 0;    // radians
    float alpha = 1;   // 1 fresh, 0 gone
};

struct RenderPost {
    float vignette = 0;          // intensity 0..1; 0: off
    float blur = 0;              // background blur strength 0..1; 0: off
    float motionBlur = 0;        // 0..1; 0: off
    float ambientOcclusion = 0;  // 0..1; 0: off
};

struct RenderEnvironment {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogDensity = 0.01f;  // exponential squared, per world unit
    Vec3 ambient{0.35f};
    float fogHeightFalloff = 0;  // > 0: fog thins with height (per world unit) above fogBaseHeight
    float fogBaseHeight = 0;
    bool sky = false;  // a night sky (gradient, moon, stars) behind the main view
    Vec3 skyTop{0.01f, 0.015f, 0.04f}, skyHorizon{0.08f, 0.09f, 0.12f};
    Vec3 moonDirection{0.3f, 0.5f, 0.8f};  // towards the moon
    float exposure = 1;
    float bloom = 0;  // 0..1
    bool shadows = false;
    int shadowResolution = 1024;  // texels per side of each cascade
    float shadowDistance = 40;    // world units covered in front of the main camera
    int shadowCascades = 2;       // slices of that distance, each with its own map (1..3)
    int shadowInterval = 1;       // frames between redraws of that map
    int maxPointLights = 8;       // point and spot lights per view
    int effectSamples = 16;       // taps of blur and ambient occlusion
    int surfaceDetail = 3;        // noise octaves of the procedural materials
    float renderScale = 1;        // of the 3D image against the window (software rendering: fewer pixels)
    int spotShadowResolution = 1024;  // texels per side of the nearest shadowed spot light's map; 0: none
};

struct RenderFrame {
    int width = 1280, height = 720;  // pixels of the image the views are built for
    std::vector<RenderView> views;   // in drawing order
    std::vector<RenderMesh> meshes;
    std::vector<RenderLight> lights;  // the directional light first, when there is one
    std::vector<RenderBillboard> billboards;
    std::vector<RenderTrail> trails;
    std::vector<RenderTrailPoint> trailPoints;
    std::vector<RenderDecal> decals;  // drawn by the views that see the default layer
    RenderPost post;
    RenderEnvironment environment;

    void Clear() {
        views.clear();
        meshes.clear();
        lights.clear();
        billboards.clear();
        trails.clear();
        trailPoints.clear();
        decals.clear();
        post = {};
        environment = {};
    }
};

}  // namespace engine

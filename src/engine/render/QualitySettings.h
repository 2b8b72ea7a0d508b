#pragma once
// The graphics quality service: a level 0..2 (low, medium, high) and the shadow switch. The level
// sets the shadow map's resolution and reach, the point lights per view and the effects' sample
// counts, bloom and the procedural materials' detail. A runtime service: add it to the runtime (InstallRenderSystem does), reach it through
// Current(); with none, the static helpers do nothing and report the defaults.
#include "engine/core/Subsystem.h"

namespace engine {

enum class ShadowQuality { Disable, HardOnly, All };

class QualitySettings : public Subsystem {
public:
    static constexpr int kLevels = 3;

    const char* Name() const override { return "quality"; }

    int Level() const { return level_; }
    void SetLevel(int level);  // clamped to 0..2
    ShadowQuality Shadows() const { return shadows_; }
    void SetShadows(ShadowQuality s) { shadows_ = s; }
    bool ShadowsOn() const { return shadows_ != ShadowQuality::Disable; }

    int ShadowResolution() const;  // texels per side of each cascade: 512, 1024, 2048
    float ShadowDistance() const;  // world units in front of the main camera: 25, 40, 60
    // Slices of that distance with a shadow map each, nearest the sharpest: 1, 2, 3.
    int ShadowCascades() const;
    // Frames between redraws of the moon's shadow map: 2, 1, 1 (at low a caster's shadow may trail
    // it by one frame).
    int ShadowInterval() const;
    int MaxPointLights() const;    // point and spot lights per view, in one pass: 4, 12, 24
    float BloomScale() const;      // of the scene's bloom: 0 (off), 0.7, 1
    int SurfaceDetail() const;     // noise octaves of the procedural materials: 1, 2, 3
    float RenderScale() const;     // of the 3D image against the window: 0.5, 0.75, 1 (the interface stays sharp)
    int EffectSamples() const;     // blur and occlusion taps: 6, 10, 16
    float OcclusionScale() const;  // of the ambient occlusion: 0 (off), 1, 1
    int SpotShadowResolution() const;  // the flashlight's shadow map: 0 (none), 512, 1024
    // Models farther than this many times their radius from the camera draw their coarse version:
    // 6, 12, 24 (the software renderer is bound by triangles as much as by pixels).
    float CoarseBeyond() const;

    static const char* LevelName(int level);  // "Low", "Medium", "High"

    static QualitySettings* Current();
    static void SetQualityLevel(int level);
    static int QualityLevel();
    static void SetShadowQuality(ShadowQuality s);

private:
    int level_ = 2;
    ShadowQuality shadows_ = ShadowQuality::All;
};

}  // namespace engine

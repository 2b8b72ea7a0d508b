#pragma once
// Short-lived marks of gunfire that need no scene objects: muzzle flashes (a warm point light for a
// few hundredths of a second and a bright sprite at the muzzle) and impact decals (a dark hole with a
// scorched rim on the surface a shot hit). Both live in small pools owned by the render system: the
// oldest decal gives way to a new one, and decals fade out after a while. Ages follow the game clock,
// so marks hold still while the game is paused.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class SceneObject;

class RenderEffects {
public:
    static constexpr size_t kMaxFlashes = 8;
    static constexpr size_t kMaxDecals = 64;
    static constexpr float kFlashSeconds = 0.07f;
    static constexpr float kFlashRange = 7.0f;     // world units lit around the muzzle
    static constexpr float kDecalSeconds = 24.0f;  // a decal's whole life, the last kDecalFade fading
    static constexpr float kDecalFade = 4.0f;
    static constexpr float kDecalSize = 0.18f;     // world units across

    // A flash at the object's position, its sprite drawn by the cameras that see the object's layer.
    void MuzzleFlash(const SceneObject& muzzle);
    void MuzzleFlash(const Vec3& position, uint32_t layerBit);
    // A hole where a shot hit a surface with this normal (facing the shooter). Ignored for a normal
    // of no length or a point that is not finite.
    void Decal(const Vec3& point, const Vec3& normal, float size = kDecalSize);

    // Drops what has expired by `now` (scaled seconds) and adds the rest to the frame: the flashes as
    // point lights and billboards, the decals with their fade.
    void Gather(RenderFrame& out, double now);

    size_t FlashCount() const { return flashes_.size(); }
    size_t DecalCount() const { return decals_.size(); }
    void Clear();

    // The current render system's, or null.
    static RenderEffects* Current();

private:
    struct Flash {
        Vec3 position;
        uint32_t layerBit;
        double born;
        // The muzzle it came from: the flash goes with it while it shows (the gun kicks and turns
        // with the view during its 70 ms); empty for a flash at a fixed point.
        Ref<const SceneObject> muzzle;
    };
    struct Mark {
        Vec3 position, normal;
        float size, spin;
        double born;
    };
    std::vector<Flash> flashes_;
    std::vector<Mark> decals_;  // a ring once full: `nextDecal_` is the oldest
    size_t nextDecal_ = 0;
    uint32_t serial_ = 0;
};

}  // namespace engine

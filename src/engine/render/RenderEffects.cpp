/*
 * Keeps the pools of muzzle flashes and impact decals and writes them into each frame. MuzzleFlash
 * and Decal stamp entries with the game time; Gather later drops the expired ones, moves flashes
 * along with their muzzle and derives brightness and fade from age. Its `now` must therefore come
 * from the same clock as Time::SinceStart.
 */
#include "engine/render/RenderEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void RenderEffects::MuzzleFlash(const SceneObject& muzzle) {
    // The mask keeps the shift below 32, since shifting a 32-bit value further is undefined.
    MuzzleFlash(muzzle.Transform().Position(), 1u << (static_cast<uint32_t>(muzzle.Layer()) & 31u));
    if (!flashes_.empty()) flashes_.back().muzzle = &muzzle;
}

void RenderEffects::MuzzleFlash(const Vec3& position, uint32_t layerBit) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return;
    // New flashes go to the back, so the front one is the oldest.
    if (flashes_.size() >= kMaxFlashes) flashes_.erase(flashes_.begin());
    flashes_.push_back({position, layerBit, Time::SinceStart(), {}});
}

void RenderEffects::Decal(const Vec3& point, const Vec3& normal, float size) {
    const float length = glm::length(normal);
    // Written as !(length > ...) so that NaN is rejected too.
    if (!(length > 1e-6f) || !std::isfinite(length) || !std::isfinite(point.x) || !std::isfinite(point.y) ||
        !std::isfinite(point.z) || !(size > 0))
        return;
    // A turn per decal so neighbouring holes do not repeat one picture.
    const float spin = static_cast<float>((serial_++ * 2654435761u) % 6283u) * 0.001f;
    // The remainder above is at most 6282, so spin stays within 0..6.282 radians, just under a
    // full turn.
    const Mark m{point, normal / length, std::min(size, 2.0f), spin, Time::SinceStart()};
    if (decals_.size() < kMaxDecals) {
        decals_.push_back(m);
    } else {
        decals_[nextDecal_] = m;
        nextDecal_ = (nextDecal_ + 1) % kMaxDecals;
    }
}

void RenderEffects::Gather(RenderFrame& out, double now) {
    // A flash born after `now` is dropped as well, which covers a clock that went back and keeps t
    // below from going negative.
    std::erase_if(flashes_, [&](const Flash& f) { return now - f.born >= kFlashSeconds || now < f.born; });
    for (Flash& f : flashes_) {
        if (const SceneObject* muzzle = f.muzzle.Get()) {
            const Vec3 p = muzzle->Transform().Position();
            if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) f.position = p;
        }
        const float t = static_cast<float>(now - f.born) / kFlashSeconds;  // 0..1
        // Fades slowly, then fast: halfway through, t = 0.5 still leaves 0.75.
        const float strength = 1.0f - t * t;
        RenderLight light;
        light.position = f.position;
        light.color = Vec3(1.0f, 0.72f, 0.38f) * (4.0f * strength);
        light.range = kFlashRange;
        out.lights.push_back(light);
        // Brighter than white, so the bloom picks it up.
        out.billboards.push_back({f.position, 0.08f + 0.05f * t, Color(2.0f, 1.5f, 0.8f, strength), f.layerBit});
    }
    bool expired = false;
    for (const Mark& m : decals_) expired |= now - m.born >= kDecalSeconds;
    if (expired) {  // rarely: rebuild the ring without them, oldest first
        std::vector<Mark> kept;
        kept.reserve(decals_.size());
        for (size_t i = 0; i < decals_.size(); ++i) {
            // Starting at nextDecal_ visits the oldest first, so slot 0 is the oldest again after
            // the rebuild and nextDecal_ can return to 0.
            const Mark& m = decals_[(nextDecal_ + i) % decals_.size()];
            if (now - m.born < kDecalSeconds) kept.push_back(m);
        }
        decals_ = std::move(kept);
        nextDecal_ = 0;
    }
    for (const Mark& m : decals_) {
        const float age = static_cast<float>(now - m.born);
        // At age 22 this is (24 - 22) / 4 = 0.5; before age 20 the clamp holds it at 1.
        const float alpha = std::clamp((kDecalSeconds - age) / kDecalFade, 0.0f, 1.0f);
        out.decals.push_back({m.position, m.normal, m.size, m.spin, alpha});
    }
}

void RenderEffects::Clear() {
    flashes_.clear();
    decals_.clear();
    nextDecal_ = 0;
}

RenderEffects* RenderEffects::Current() {
    RenderSystem* rs = RenderSystem::Current();
    return rs ? &rs->Effects() : nullptr;
}

}  // namespace engine

/*
 * Samples bone tracks at a clip time and measures the root bone's travel between two normalised
 * times, using the same sampling for both.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// q and -q are the same rotation; flipping `b` on a negative dot product takes the shorter arc.
Quat Nlerp(const Quat& a, Quat b, float t) {
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(
        Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}
}  // namespace

BonePose BoneTrack::Sample(float time, const BonePose& bind) const {
    BonePose out = bind;
    const BoneKey* k0;
    const BoneKey* k1;
    float t = 0.0f;
    if (keys.size() == 1 || time <= keys.front().time) {
        k0 = k1 = &keys.front();
    } else if (time >= keys.back().time) {
        k0 = k1 = &keys.back();
    } else {
        // Finds the first key after `time`; the branches above ensure that it exists and has a
        // predecessor. With keys at 0, 1 and 3 s, time 1.5 gives keys 1 and 3 and t = 0.25.
        const auto it = std::upper_bound(keys.begin(), keys.end(), time,
                                         [](float v, const BoneKey& k) { return v < k.time; });
        k1 = &*it;
        k0 = &*(it - 1);
        const float span = k1->time - k0->time;
        t = span > 0.0f ? (time - k0->time) / span : 0.0f;
    }
    if (hasPosition) out.position = k0->position + (k1->position - k0->position) * t;
    if (hasRotation) out.rotation = k0 == k1 ? k0->rotation : Nlerp(k0->rotation, k1->rotation, t);
    return out;
}

Vec3 AnimationClip::RootDelta(float n0, float n1, const BonePose& bind) const {
    if (rootTrack < 0 || !tracks[rootTrack].hasPosition || n1 <= n0) return Vec3(0.0f);
    const BoneTrack& track = tracks[rootTrack];
    auto at = [&](float n) { return track.Sample(n * length, bind).position; };
    if (!loop) return at(std::min(n1, 1.0f)) - at(std::min(n0, 1.0f));
    const float c0 = std::floor(n0);
    const float c1 = std::floor(n1);
    const float f0 = n0 - c0;
    const float f1 = n1 - c1;
    // For 2 units of even travel per loop, 0.75 to 1.25 gives 0.5 - 1.5 + 1 * 2 = 1 unit.
    return at(f1) - at(f0) + (c1 - c0) * (at(1.0f) - at(0.0f));
}

}  // namespace engine

#pragma once
// A keyframed clip of bone poses, as loaded from a controller asset. Immutable once loaded and
// shared by every controller that uses the asset.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

struct BonePose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct BoneKey {
    float time = 0;  // seconds from the clip start
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// The keys of one bone. A channel that is not keyed keeps the bone's bind pose.
struct BoneTrack {
    int bone = -1;  // index into ControllerAsset::Bones()
    bool hasPosition = false;
    bool hasRotation = false;
    std::vector<BoneKey> keys;  // sorted by time, at least one

    // Linear between keys (normalised-lerp for rotations), held before the first and after the last.
    BonePose Sample(float time, const BonePose& bind) const;
};

// A bound call at a clip time: the first component of the animated object with the method receives it.
struct AnimationEvent {
    float time = 0;  // seconds from the clip start
    std::string method;
    std::string component;  // optional component type name
    MethodArg arg;
    int id = 0;  // unique within the asset, for per-controller bookkeeping
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds, > 0
    bool loop = false;
    std::vector<BoneTrack> tracks;
    std::vector<AnimationEvent> events;  // sorted by time
    int rootTrack = -1;                  // the track of the asset's root bone, if keyed

    // Clip-space movement of the root bone between two normalised times (t1 >= t0); loops counted.
    Vec3 RootDelta(float normalized0, float normalized1, const BonePose& bind) const;
};

}  // namespace engine

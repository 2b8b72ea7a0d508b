#pragma once
// The tracks of a timeline, as content writes them: on a TimelinePlayer's fields (references
// resolved by the content loader) or in a timeline asset (content/timelines/NAME.json, with object
// paths). A track finds its object by `target`, or else by `path`: first below the player's object,
// then from the scene root. Times are seconds from the timeline's start.
#include <string>
#include <vector>

#include "engine/core/Binding.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

struct TimeRange {
    float start = 0;  // seconds
    float end = 0;    // seconds; the range holds [start, end)
    static void Describe(Describer<TimeRange>& d);
};

// What an activation track leaves behind when the timeline stops.
enum class PostPlayback { LeaveAsIs, Active, Inactive, Revert };

// The object is active while the time is inside one of the ranges, inactive otherwise.
struct ActivationTrack {
    Ref<SceneObject> target;
    std::string path;
    std::vector<TimeRange> clips;
    PostPlayback postPlayback = PostPlayback::LeaveAsIs;
    static void Describe(Describer<ActivationTrack>& d);
};

struct TransformKey {
    float time = 0;       // seconds
    Vec3 position{0.0f};  // local
    Vec3 rotation{0.0f};  // local Euler degrees
    static void Describe(Describer<TransformKey>& d);
};

// Local pose keyed over time, linear between keys, held before the first and after the last.
struct TransformTrack {
    Ref<SceneObject> target;
    std::string path;
    std::vector<TransformKey> keys;  // sorted by time when the player starts
    bool position = true;            // which channels the track drives
    bool rotation = true;
    static void Describe(Describer<TransformTrack>& d);
};

struct CameraShot {
    float start = 0;
    float end = 0;
    Ref<SceneObject> camera;
    std::string path;
    static void Describe(Describer<CameraShot>& d);
};

// During a shot its camera object is active and the track's other cameras are not; between shots
// nothing changes.
struct CameraTrack {
    std::vector<CameraShot> shots;
    static void Describe(Describer<CameraTrack>& d);
};

// At `time` the bound method is called once (once per loop when looping). `path` finds the target
// when the binding has none.
struct SignalKey {
    float time = 0;
    Binding call;
    std::string path;
    static void Describe(Describer<SignalKey>& d);
};

}  // namespace engine

NN_ENUM_NAMES(engine::PostPlayback, "LeaveAsIs", "Active", "Inactive", "Revert");

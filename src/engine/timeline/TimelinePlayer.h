#pragma once
// Plays a timeline: activation, transform-key, camera-cut and signal tracks over a duration, in
// scaled time. The tracks come from its own fields (content) and from an optional timeline asset.
// With playOnEnable it plays whenever its object is activated; deactivating the object stops it.
//
//   Play     starts from 0 (or resumes when paused); tracks are applied at time 0 at once, signals
//            at 0 fire on the first advance
//   Pause    holds the time; Play resumes
//   Stop     ends playback, time back to 0, activation tracks leave their post-playback state
//   Stopped  fires whenever playback ends: at the end (wrap None), on Stop, on deactivation
//            (not while the object is being destroyed)
// Wrap modes at the end: None stops, Hold stays at the last frame (still playing), Loop starts over
// (signals fire once per loop).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/timeline/TimelineAsset.h"
#include "engine/timeline/TimelineTracks.h"

namespace engine {

enum class TimelineWrap { None, Hold, Loop };

class TimelinePlayer : public Component {
public:
    float duration = 0;  // seconds; 0: the asset's duration, else the end of the last track
    bool playOnEnable = true;
    TimelineWrap wrapMode = TimelineWrap::None;
    std::string timeline;  // optional asset name: content/timelines/NAME.json
    std::vector<ActivationTrack> activationTracks;
    std::vector<TransformTrack> transformTracks;
    std::vector<CameraTrack> cameraTracks;
    std::vector<SignalKey> signals;

    Event<> Stopped;

    static void Describe(Describer<TimelinePlayer>& d);
    ~TimelinePlayer() override;

    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const { return state_ == State::Playing; }
    bool IsPaused() const { return state_ == State::Paused; }
    double Time() const { return time_; }
    // Jumps to a time (clamped to the duration) and applies the tracks there; signals passed over do
    // not fire.
    void SetTime(double seconds);
    // The duration in use: the field, else the asset's, else the end of the last track.
    float Duration() const;

    void SetTimeline(std::shared_ptr<const TimelineAsset> asset);
    // Through the TimelineSystem's cache; false (with an error line) when it cannot be loaded.
    bool LoadTimeline(const std::string& name);
    const TimelineAsset* Asset() const { return asset_.get(); }

    // One step of deltaTime seconds (scaled); the TimelineSystem calls it while playing.
    void Advance(float deltaTime);

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class TimelineSystem;
    enum class State { Stopped, Playing, Paused };
    struct LiveActivation {
        Ref<SceneObject> target;
        std::vector<TimeRange> clips;
        PostPlayback post = PostPlayback::LeaveAsIs;
        bool initial = false;
        int applied = -1;  // last state set: -1 none yet, 0 inactive, 1 active
    };
    struct LiveTransform {
        Ref<SceneObject> target;
        std::vector<TransformKey> keys;
        bool position = true, rotation = true;
    };
    struct LiveShot {
        TimeRange range;
        Ref<SceneObject> camera;
    };
    struct LiveCamera {
        std::vector<LiveShot> shots;
        int current = -1;  // shot applied last; -1 none
    };
    struct LiveSignal {
        float time;
        Binding call;
    };

    void Build();
    SceneObject* Resolve(const Ref<SceneObject>& target, const std::string& path,
                         const std::string& what) const;
    void ApplyTracks(double t);
    // Applies the tracks at `to` and fires the signals in (from, to]; false when playback was stopped or
    // restarted by a callback.
    bool Step(double from, double to);
    void Finish(bool resetTime, bool notify);
    void Register();
    void Unregister();

    std::shared_ptr<const TimelineAsset> asset_;
    std::vector<LiveActivation> liveActivation_;
    std::vector<LiveTransform> liveTransform_;
    std::vector<LiveCamera> liveCamera_;
    std::vector<LiveSignal> liveSignals_;  // sorted by time
    State state_ = State::Stopped;
    double time_ = 0;
    float builtDuration_ = 0;
    bool started_ = false;     // the first advance of this playback happened
    uint32_t generation_ = 0;  // bumped by every Play from stopped and every Stop
    int systemIndex_ = -1;
};

}  // namespace engine

NN_ENUM_NAMES(engine::TimelineWrap, "None", "Hold", "Loop");

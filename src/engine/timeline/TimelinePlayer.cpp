/*
 * Plays a timeline by turning time into object states and method calls. Play copies the asset's
 * tracks and the player's own into live lists with resolved targets, then registers with the
 * TimelineSystem, whose frame pass calls Advance. Advance moves time_ and runs Step, which applies
 * the tracks and then fires the signals passed. Switching objects and invoking signals can call
 * back into this player, so generation_ changes on each start and finish, and loops that see a
 * change leave at once. Finish is the one way out of playback.
 */
#include "engine/timeline/TimelinePlayer.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/timeline/TimelineSystem.h"

namespace engine {

namespace {
constexpr double kBeforeStart = -1.0;  // "from" of the first step, so that signals at 0 fire

// Stable, so entries with equal times keep their list order. That decides which of two signals at
// the same time fires first, and which of two keys at the same time comes last.
template <class Track>
void SortKeys(std::vector<Track>& v) {
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}
}  // namespace

void TimelinePlayer::Describe(Describer<TimelinePlayer>& d) {
    d.Field("duration", &TimelinePlayer::duration);
    d.Field("playOnEnable", &TimelinePlayer::playOnEnable);
    d.Field("wrapMode", &TimelinePlayer::wrapMode);
    d.Field("timeline", &TimelinePlayer::timeline);
    d.Field("activationTracks", &TimelinePlayer::activationTracks);
    d.Field("transformTracks", &TimelinePlayer::transformTracks);
    d.Field("cameraTracks", &TimelinePlayer::cameraTracks);
    d.Field("signals", &TimelinePlayer::signals);
    d.Method("Play", &TimelinePlayer::Play);
    d.Method("Pause", &TimelinePlayer::Pause);
    d.Method("Stop", &TimelinePlayer::Stop);
}

// The system's list holds plain pointers, so the player must be out of it before its memory goes.
// Unregister does nothing when OnDestroy or Finish has already done it.
TimelinePlayer::~TimelinePlayer() {
    Unregister();
}

// ------------------------------------------------------------------------------------------ lifecycle

void TimelinePlayer::OnCreate() {
    // An asset handed over by SetTimeline before creation wins over the named one.
    if (!timeline.empty() && !asset_) LoadTimeline(timeline);
}

void TimelinePlayer::OnEnable() {
    if (playOnEnable) Play();
}

void TimelinePlayer::OnDisable() {
    // Deactivation stops playback; while the object is being destroyed nobody is told.
    if (state_ != State::Stopped) Finish(true, !Object().IsDestroying());
}

void TimelinePlayer::OnDestroy() {
    Unregister();
}

// A systemIndex_ of 0 or more means the player is in the system's list. Without a system, playback
// still starts and shows its opening frame, but time stands still.
void TimelinePlayer::Register() {
    if (systemIndex_ >= 0) return;
    if (TimelineSystem* s = TimelineSystem::Current())
        s->Add(*this);
    else
        Log::Error(
            fmt::format("TimelinePlayer on '{}': the runtime has no TimelineSystem; it does not advance",
                        Object().Path()));
}

void TimelinePlayer::Unregister() {
    if (systemIndex_ < 0) return;
    if (TimelineSystem* s = TimelineSystem::Current()) s->Remove(*this);
    // Covers the case where the system is already gone and could not reset the index.
    systemIndex_ = -1;
}

// A running playback keeps the tracks Build copied; those of the new asset come in with the next
// Play from stopped.
void TimelinePlayer::SetTimeline(std::shared_ptr<const TimelineAsset> asset) {
    asset_ = std::move(asset);
}

bool TimelinePlayer::LoadTimeline(const std::string& name) {
    TimelineSystem* s = TimelineSystem::Current();
    if (!s) {
        Log::Error(fmt::format("TimelinePlayer on '{}': no TimelineSystem to load the timeline '{}'",
                               Object().Path(), name));
        return false;
    }
    timeline = name;
    // A failed load leaves the previous asset in use.
    auto asset = s->FindTimeline(name);
    if (!asset) return false;
    asset_ = std::move(asset);
    return true;
}

// With the field and the asset's duration both 0, the latest end wins: a clip ending at 1.5 and a
// signal at 2 give 2. Without tracks the result is 0. Advance asks again on each call, so a
// changed field takes effect during playback.
float TimelinePlayer::Duration() const {
    if (duration > 0.0f) return duration;
    if (asset_ && asset_->Duration() > 0.0f) return asset_->Duration();
    float end = 0.0f;
    auto tracksEnd = [&](const std::vector<ActivationTrack>& a, const std::vector<TransformTrack>& t,
                         const std::vector<CameraTrack>& c, const std::vector<SignalKey>& s) {
        for (const auto& x : a)
            for (const auto& r : x.clips) end = std::max(end, r.end);
        for (const auto& x : t)
            for (const auto& k : x.keys) end = std::max(end, k.time);
        for (const auto& x : c)
            for (const auto& r : x.shots) end = std::max(end, r.end);
        for (const auto& x : s) end = std::max(end, x.time);
    };
    tracksEnd(activationTracks, transformTracks, cameraTracks, signals);
    if (asset_)
        tracksEnd(asset_->ActivationTracks(), asset_->TransformTracks(), asset_->CameraTracks(),
                  asset_->Signals());
    return end;
}

// ------------------------------------------------------------------------------------------ control

void TimelinePlayer::Play() {
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    if (state_ == State::Playing || !IsActiveAndEnabled()) return;
    // Must come before ApplyTracks, since it records each object's active state for Revert before
    // the timeline changes it.
    Build();
    ++generation_;
    state_ = State::Playing;
    time_ = 0.0;
    started_ = false;
    // Registered before the tracks are applied, because an object switched there may call Stop,
    // which has to find the player in the list to take it out.
    Register();
    ApplyTracks(0.0);  // the opening frame shows at once; signals at 0 wait for the first advance
}

void TimelinePlayer::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void TimelinePlayer::Stop() {
    if (state_ != State::Stopped) Finish(true, true);
}

// While stopped this only sets the time shown, as Play from stopped starts at 0 again.
void TimelinePlayer::SetTime(double seconds) {
    // NaN would pass through clamp unchanged and make later time comparisons false.
    if (!std::isfinite(seconds)) return;
    time_ = std::clamp(seconds, 0.0, static_cast<double>(Duration()));
    if (state_ != State::Stopped) ApplyTracks(time_);
}

// State, generation and registration change before any object is switched or told, so a callback
// sees a stopped player. At a natural end resetTime is false and time_ stays at the duration.
void TimelinePlayer::Finish(bool resetTime, bool notify) {
    state_ = State::Stopped;
    ++generation_;
    Unregister();
    if (resetTime) time_ = 0.0;
    if (!Object().IsDestroying()) {
        // Moved out first: an object switched here may call back into this player.
        const std::vector<LiveActivation> tracks = std::move(liveActivation_);
        liveActivation_.clear();
        for (const LiveActivation& a : tracks) {
            SceneObject* o = a.target.Get();
            if (!o || o->IsDestroying()) continue;
            switch (a.post) {
                case PostPlayback::LeaveAsIs:
                    break;
                case PostPlayback::Active:
                    o->SetActive(true);
                    break;
                case PostPlayback::Inactive:
                    o->SetActive(false);
                    break;
                // Returns the object to the state it had when Play built the live tracks.
                case PostPlayback::Revert:
                    o->SetActive(a.initial);
                    break;
            }
        }
    }
    if (notify) Stopped.Invoke();
}

// ------------------------------------------------------------------------------------------ tracks

SceneObject* TimelinePlayer::Resolve(const Ref<SceneObject>& target, const std::string& path,
                                     const std::string& what) const {
    if (SceneObject* o = target.Get()) return o;
    SceneObject* o = nullptr;
    if (!path.empty()) {
        o = Object().Find(path);
        if (!o && World::HasCurrent()) o = World::Current().FindPath(path);
    }
    if (!o)
        Log::Error(fmt::format("TimelinePlayer on '{}'{}: {} {}; skipped", Object().Path(),
                               asset_ ? fmt::format(" (timeline '{}')", asset_->Name()) : std::string(), what,
                               path.empty() ? "has no target" : fmt::format("names no object '{}'", path)));
    return o;
}

// Copies everything playback needs, so editing the track fields later does not disturb a running
// timeline. Tracks whose target is not found are left out after one error line.
void TimelinePlayer::Build() {
    liveActivation_.clear();
    liveTransform_.clear();
    liveCamera_.clear();
    liveSignals_.clear();
    auto add = [&](const std::vector<ActivationTrack>& act, const std::vector<TransformTrack>& tr,
                   const std::vector<CameraTrack>& cam, const std::vector<SignalKey>& sig, const char* from) {
        for (size_t i = 0; i < act.size(); ++i) {
            SceneObject* o =
                Resolve(act[i].target, act[i].path, fmt::format("{}activation track {}", from, i));
            if (o)
                liveActivation_.push_back(
                    {Ref<SceneObject>(o), act[i].clips, act[i].postPlayback, o->ActiveSelf(), -1});
        }
        for (size_t i = 0; i < tr.size(); ++i) {
            SceneObject* o = Resolve(tr[i].target, tr[i].path, fmt::format("{}transform track {}", from, i));
            // ApplyTracks indexes the keys without checking for an empty list, so empty tracks
            // must stop here.
            if (!o || tr[i].keys.empty()) continue;
            LiveTransform t{Ref<SceneObject>(o), tr[i].keys, tr[i].position, tr[i].rotation};
            SortKeys(t.keys);
            liveTransform_.push_back(std::move(t));
        }
        for (size_t i = 0; i < cam.size(); ++i) {
            LiveCamera c;
            for (size_t j = 0; j < cam[i].shots.size(); ++j) {
                const CameraShot& s = cam[i].shots[j];
                SceneObject* o =
                    Resolve(s.camera, s.path, fmt::format("{}camera track {} shot {}", from, i, j));
                if (o) c.shots.push_back({{s.start, s.end}, Ref<SceneObject>(o)});
            }
            if (!c.shots.empty()) liveCamera_.push_back(std::move(c));
        }
        for (size_t i = 0; i < sig.size(); ++i) {
            LiveSignal s{sig[i].time, sig[i].call};
            // A target already set in the binding is used as it is; the path only serves when
            // there is none.
            if (!s.call.target) {
                SceneObject* o =
                    Resolve(Ref<SceneObject>(), sig[i].path, fmt::format("{}signal {}", from, i));
                if (!o) continue;
                s.call.target = Ref<SceneObject>(o);
            }
            if (s.call.where.empty())
                s.call.where = fmt::format("TimelinePlayer on '{}', signal at {} s", Object().Path(), s.time);
            liveSignals_.push_back(std::move(s));
        }
    };
    // Asset tracks go in first. When both sources move the same object, the player's own track is
    // applied later and its pose stands.
    if (asset_)
        add(asset_->ActivationTracks(), asset_->TransformTracks(), asset_->CameraTracks(), asset_->Signals(),
            "asset ");
    add(activationTracks, transformTracks, cameraTracks, signals, "");
    SortKeys(liveSignals_);
}

void TimelinePlayer::ApplyTracks(double t) {
    const uint32_t generation = generation_;
    // An object switched here may stop or restart this player from its hooks: then stop at once.
    for (size_t i = 0; i < liveActivation_.size(); ++i) {
        LiveActivation& a = liveActivation_[i];
        SceneObject* o = a.target.Get();
        if (!o || o->IsDestroying()) continue;
        bool on = false;
        // The end is exclusive: a clip from 0 to 1.5 is on at 0 and off at exactly 1.5.
        for (const TimeRange& r : a.clips) on = on || (t >= r.start && t < r.end);
        // Acts only on a change, so an object switched by other code between two clip edges is
        // left alone.
        if (a.applied == static_cast<int>(on)) continue;
        // Recorded before SetActive, whose hooks may rebuild the list and leave the reference a
        // dangling.
        a.applied = on;
        o->SetActive(on);
        if (generation != generation_) return;
    }
    for (size_t i = 0; i < liveCamera_.size(); ++i) {
        LiveCamera& c = liveCamera_[i];
        int shot = -1;
        // The first matching shot in list order wins where shots overlap. With shots 0 to 1 and 1
        // to 2, time 1 picks the second.
        for (size_t j = 0; j < c.shots.size() && shot < 0; ++j)
            if (t >= c.shots[j].range.start && t < c.shots[j].range.end) shot = static_cast<int>(j);
        // In a gap, or at the very end, no shot matches and the last camera stays on.
        if (shot < 0 || shot == c.current) continue;
        c.current = shot;
        SceneObject* chosen = c.shots[shot].camera.Get();
        // The other cameras go off before the chosen one comes on. One camera may serve several
        // shots, hence the comparison of objects rather than indices.
        for (size_t j = 0; j < c.shots.size(); ++j) {
            SceneObject* other = liveCamera_[i].shots[j].camera.Get();
            if (other && other != chosen && !other->IsDestroying()) other->SetActive(false);
            if (generation != generation_) return;
        }
        if (chosen && !chosen->IsDestroying()) chosen->SetActive(true);
        if (generation != generation_) return;
    }
    for (const LiveTransform& tr : liveTransform_) {
        SceneObject* o = tr.target.Get();
        if (!o) continue;
        const auto& k = tr.keys;
        size_t i1 = 0;
        while (i1 < k.size() && k[i1].time <= t) ++i1;
        const TransformKey& a = k[i1 == 0 ? 0 : i1 - 1];
        const TransformKey& b = k[i1 == k.size() ? k.size() - 1 : i1];
        const float span = b.time - a.time;
        const float f = span > 0.0f ? std::clamp(static_cast<float>((t - a.time) / span), 0.0f, 1.0f) : 0.0f;
        if (tr.position) o->Transform().SetLocalPosition(a.position + (b.position - a.position) * f);
        // Slerp takes the shorter way round: keys at 0 and 270 degrees turn back by 90, and 0 to
        // 360 does not turn at all.
        if (tr.rotation)
            o->Transform().SetLocalRotation(
                glm::slerp(EulerDegrees(a.rotation), EulerDegrees(b.rotation), f));
    }
}

bool TimelinePlayer::Step(double from, double to) {
    const uint32_t generation = generation_;
    // Tracks come before signals, so a called method finds the objects as they are at the new
    // time.
    ApplyTracks(to);
    if (generation != generation_ || state_ != State::Playing) return false;
    for (size_t i = 0; i < liveSignals_.size(); ++i) {
        // Open at from and closed at to: steps 0.9 to 1.0 and 1.0 to 1.1 fire a signal at 1.0
        // once, in the first.
        if (liveSignals_[i].time <= from || liveSignals_[i].time > to) continue;
        const Binding call = liveSignals_[i].call;  // the list may be rebuilt by the call
        call.Invoke();
        if (generation != generation_ || state_ != State::Playing) return false;
    }
    return true;
}

void TimelinePlayer::Advance(float deltaTime) {
    if (state_ != State::Playing) return;
    const double d = Duration();
    // The first advance ignores deltaTime, so the opening frame is shown for a whole frame before
    // time moves. A timeline of duration 0 with wrap None ends right here.
    if (!started_) {
        started_ = true;
        if (Step(kBeforeStart, time_) && wrapMode == TimelineWrap::None && time_ >= d) Finish(false, true);
        return;
    }
    // Written this way round so that NaN is refused along with zero and negative steps.
    if (!(deltaTime > 0.0f)) return;
    const double from = time_;
    const double next = time_ + deltaTime;
    if (next < d) {
        // Set before Step, so that a callback reads the new time and a SetTime made from one is
        // not overwritten.
        time_ = next;
        Step(from, next);
        return;
    }
    switch (wrapMode) {
        case TimelineWrap::None:
            // Stops exactly at the end instead of past it. If a signal pauses playback here, Step
            // returns false, and the first advance after resuming finishes the timeline.
            time_ = d;
            if (Step(from, d)) Finish(false, true);
            return;
        case TimelineWrap::Hold:
            // Once the end is reached nothing more is applied or fired, though the state stays
            // Playing.
            if (from < d) {
                time_ = d;
                Step(from, d);
            }
            return;
        case TimelineWrap::Loop:
            time_ = d;
            // The test for 0 also protects the fmod below, which has no valid result for a divisor
            // of 0.
            if (d <= 0.0 || !Step(from, d)) return;
            // With d = 2, from = 1.9 and a step of 0.3, the first Step covers 1.9 to 2 and the
            // second runs from the start to 0.2. kBeforeStart lets signals at 0 fire again.
            time_ = std::fmod(next - d, d);
            Step(kBeforeStart, time_);
            return;
    }
}

}  // namespace engine

/*
 * Keeps all tweens in one vector of slots and moves them forward once per frame. Start fills a
 * slot and returns its index and generation; Tweens then waits out the delay, reads the start
 * value in Begin, writes eased values through Apply and closes with Finish, which ends in Release.
 * Release raises the generation, so old handles stop matching. Getters, setters and completion
 * callbacks may start or kill tweens in the middle of a walk, so entries are looked up again by
 * index after such calls and freed slots are held back until the walk is over.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
// Draws again when the vector is too short to normalize reliably, and settles for a fixed axis
// after eight tries so that the loop is bounded.
Vec3 RandomDirection() {
    for (int i = 0; i < 8; ++i) {
        const Vec3 v = Random::InsideUnitSphere();
        if (glm::length(v) > 1e-3f) return glm::normalize(v);
    }
    return kRight;
}

// Waypoints of a rotation shake: the start rotation, then swings that each turn roughly back
// through the start (a random deviation of up to `randomness` degrees from straight back), then
// the start rotation again. One swing per 1/vibrato seconds, at least two segments.
std::vector<Quat> ShakePath(const Quat& start, const ShakeDef& def, float duration) {
    // Vibrato 10 over 0.5 seconds gives 5 segments: the start, four swings and the start again,
    // six waypoints in all. The minimum of two leaves room for at least one swing.
    const int segments = std::max(2, static_cast<int>(static_cast<float>(std::max(def.vibrato, 1)) * duration));
    const float randomness = std::clamp(std::isfinite(def.randomness) ? def.randomness : 0.0f, 0.0f, 180.0f);
    std::vector<Quat> path;
    path.reserve(static_cast<size_t>(segments) + 1);
    path.push_back(start);
    Vec3 dir = RandomDirection();
    for (int i = 1; i < segments; ++i) {
        if (i > 1) {
            // The axis is perpendicular to dir, so turning -dir about it by the angle strays from
            // straight back by exactly that angle. If the random direction is nearly parallel to
            // dir the cross product vanishes, and up or right, whichever is clearly not parallel,
            // takes its place.
            Vec3 axis = glm::cross(dir, RandomDirection());
            if (glm::length(axis) < 1e-4f) axis = glm::cross(dir, std::abs(dir.y) < 0.9f ? kUp : kRight);
            const float angle = glm::radians(Random::Range(-randomness, randomness));
            dir = glm::angleAxis(angle, glm::normalize(axis)) * -dir;
        }
        // With 5 segments the four swings are scaled by 1, 0.75, 0.5 and 0.25; the closing
        // waypoint is the start itself.
        const float fade = def.fadeOut ? 1.0f - static_cast<float>(i - 1) / static_cast<float>(segments - 1) : 1.0f;
        path.push_back(start * EulerDegrees(dir * def.strength * fade));
    }
    path.push_back(start);
    return path;
}

// The cast is unchecked: call it only for kinds other than Value, whose target Start asserts to be
// a SceneObject.
Transform& TransformOf(RefTarget& target) { return static_cast<SceneObject&>(target).Transform(); }
}  // namespace

TweenSystem::TweenSystem() { entries_.emplace_back(); }
TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Current() {
    TweenSystem* s = Runtime::Exists() ? Runtime::Current().Find<TweenSystem>() : nullptr;
    if (!s) Log::Error("tween: no TweenSystem is installed in the runtime; the tween does nothing");
    return s;
}

Tween TweenSystem::Start(TweenSpec def) {
    if (!def.target.Get()) {
        Log::Error("tween: its target is empty or already destroyed; the tween does nothing");
        return {};
    }
    assert((def.kind != TweenKind::Value || (def.get && def.set)) && "value tween without get/set?");
    assert((def.kind == TweenKind::Value || dynamic_cast<SceneObject*>(def.target.Get())) &&
           "transform tween on something that is not a scene object?");
    if (def.kind == TweenKind::Value && (!def.get || !def.set)) return {};
    if (def.kind == TweenKind::ShakeRotation) def.duration = def.shake.duration;
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.
    if (!(def.duration >= 0.0f)) def.duration = 0.0f;

    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[index];
    // The generation must survive the reset of the slot; starting again at 1 could make a handle
    // to an earlier tween match the new one.
    const uint32_t generation = e.generation;
    e = Entry{};
    e.generation = generation;
    e.bornInPass = walking_ ? pass_ : 0;  // newcomers wait for the next frame
    e.ease = def.kind == TweenKind::ShakeRotation ? Ease::Linear : Ease::Default;
    e.def = std::move(def);
    e.alive = true;
    ++active_;
    return Tween(index, generation);
}

// The pointer is valid only until entries_ grows, so don't keep it across a call that may start a
// tween.
TweenSystem::Entry* TweenSystem::Find(const Tween& t) {
    if (t.index_ == 0 || t.index_ >= entries_.size()) return nullptr;
    Entry& e = entries_[t.index_];
    return e.alive && e.generation == t.generation_ ? &e : nullptr;
}
const TweenSystem::Entry* TweenSystem::Find(const Tween& t) const {
    return const_cast<TweenSystem*>(this)->Find(t);
}

void TweenSystem::SetEase(const Tween& t, Ease ease) {
    if (Entry* e = Find(t)) e->ease = ease;
}
void TweenSystem::SetDelay(const Tween& t, float seconds) {
    if (Entry* e = Find(t)) e->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}
void TweenSystem::SetUnscaled(const Tween& t, bool unscaled) {
    if (Entry* e = Find(t)) e->unscaled = unscaled;
}
void TweenSystem::SetOnComplete(const Tween& t, std::function<void()> callback) {
    if (Entry* e = Find(t)) e->onComplete = std::move(callback);
}
bool TweenSystem::IsActive(const Tween& t) const { return Find(t) != nullptr; }

// Asking for completion on a tween whose target is gone only releases it: there is nothing to
// write to, and the callback is dropped.
void TweenSystem::Kill(const Tween& t, bool complete) {
    if (!Find(t)) return;
    RefTarget* target = entries_[t.index_].def.target.Get();
    if (complete && target) {
        Finish(t.index_, *target);
    } else {
        Release(t.index_);
    }
}

int TweenSystem::KillTarget(Handle target, bool complete) {
    // The handles are collected first because completion callbacks may start tweens, which can
    // move entries_. A tween started that way on the same target is not in the list and keeps
    // running.
    std::vector<Tween> hits;
    for (uint32_t i = 1; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.alive && e.def.target.GetHandle() == target) hits.push_back(Tween(i, e.generation));
    }
    int n = 0;
    for (const Tween& t : hits) {
        if (!Find(t)) continue;  // an earlier completion callback killed it
        Kill(t, complete);
        ++n;
    }
    return n;
}

void TweenSystem::Begin(Entry& e, RefTarget& target) {
    e.started = true;
    switch (e.def.kind) {
        case TweenKind::Value:
            break;  // read by the caller: `get` is user code
        case TweenKind::Scale:
            e.from = Vec4(TransformOf(target).LocalScale(), 0.0f);
            break;
        case TweenKind::LocalMove:
            e.from = Vec4(TransformOf(target).LocalPosition(), 0.0f);
            break;
        case TweenKind::LocalRotate:
            e.fromRotation = TransformOf(target).LocalRotation();
            break;
        case TweenKind::ShakeRotation:
            e.fromRotation = TransformOf(target).LocalRotation();
            e.path = ShakePath(e.fromRotation, e.def.shake, e.def.duration);
            break;
    }
}

void TweenSystem::Apply(Entry& e, RefTarget& target, float k, bool end) {
    const TweenSpec& s = e.def;
    switch (s.kind) {
        case TweenKind::Value: {
            // The last write uses the target value itself, so neither rounding nor the curve can
            // leave the value slightly off.
            const Vec4 v = end ? s.to : e.from + (s.to - e.from) * k;
            s.set(v);  // last: user code
            break;
        }
        case TweenKind::Scale:
        case TweenKind::LocalMove: {
            Transform& tr = TransformOf(target);
            const bool scale = s.kind == TweenKind::Scale;
            // Starts from the current vector, so axes outside the mask keep what others write to
            // them; a ScaleX and a ScaleY tween can run on one object together.
            Vec3 v = scale ? tr.LocalScale() : tr.LocalPosition();
            for (int a = 0; a < 3; ++a)
                if (s.mask & (1u << a)) v[a] = end ? s.to[a] : e.from[a] + (s.to[a] - e.from[a]) * k;
            scale ? tr.SetLocalScale(v) : tr.SetLocalPosition(v);
            break;
        }
        case TweenKind::LocalRotate: {
            // The constructor takes w first, while the spec stores it last.
            const Quat to(s.to.w, s.to.x, s.to.y, s.to.z);
            TransformOf(target).SetLocalRotation(end ? to : glm::slerp(e.fromRotation, to, k));
            break;
        }
        case TweenKind::ShakeRotation: {
            if (end || e.path.size() < 2) {
                TransformOf(target).SetLocalRotation(e.fromRotation);
                break;
            }
            const size_t segments = e.path.size() - 1;
            // With 5 segments, k = 0.5 gives at = 2.5: halfway between waypoints 2 and 3. The cap
            // on i matters at k = 1, where i + 1 would otherwise run past the last waypoint.
            const float at = std::clamp(k, 0.0f, 1.0f) * static_cast<float>(segments);
            const size_t i = std::min(static_cast<size_t>(at), segments - 1);
            TransformOf(target).SetLocalRotation(glm::slerp(e.path[i], e.path[i + 1], at - static_cast<float>(i)));
            break;
        }
    }
}

void TweenSystem::Finish(uint32_t index, RefTarget& target) {
    {
        Entry& e = entries_[index];
        // A tween completed before its first update, for example during its delay, still gets its
        // start value read here, so `get` runs before `set`.
        if (!e.started) {
            Begin(e, target);
            if (e.def.kind == TweenKind::Value) {
                const Vec4 from = e.def.get();
                // Indexed afresh because `get` may have started a tween and moved entries_,
                // leaving e dangling.
                entries_[index].from = from;
            }
        }
    }
    Apply(entries_[index], target, 1.0f, true);
    // Taken out before Release, which clears the callback outside a walk. Running it after Release
    // means the callback already sees this tween as inactive and may start others freely.
    std::function<void()> done = std::move(entries_[index].onComplete);
    Release(index);
    if (done) done();
}

void TweenSystem::Release(uint32_t index) {
    Entry& e = entries_[index];
    if (!e.alive) return;
    e.alive = false;
    // On wrap-around 0 is skipped, since 0 is the generation of an empty handle.
    if (++e.generation == 0) e.generation = 1;
    --active_;
    // While walking, a get/set lambda or callback of this very entry may still be running: its
    // functions are dropped after the walk.
    if (walking_) {
        freedWhileWalking_.push_back(index);
        return;
    }
    e.def.get = nullptr;
    e.def.set = nullptr;
    e.onComplete = nullptr;
    e.path.clear();
    free_.push_back(index);
}

void TweenSystem::Tweens(float dt, float unscaledDt) {
    const bool outer = !walking_;
    walking_ = true;
    // Only the outermost walk counts as a new pass. 0 is skipped because bornInPass uses it for
    // tweens started outside a walk, which would otherwise be passed over.
    if (outer && ++pass_ == 0) pass_ = 1;
    // The size is fixed up front, so slots appended during the walk are not visited; bornInPass
    // covers newcomers that took a free slot further along.
    const size_t n = entries_.size();
    for (uint32_t i = 1; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.alive || e.bornInPass == pass_) continue;
        RefTarget* target = Registry::Resolve(e.def.target.GetHandle());
        if (!target) {
            Release(i);  // the target died: no completion
            continue;
        }
        e.elapsed += e.unscaled ? unscaledDt : dt;
        if (e.elapsed < e.delay) continue;
        if (!e.started) {
            Begin(e, *target);
            if (e.def.kind == TweenKind::Value) {
                const Vec4 from = e.def.get();
                entries_[i].from = from;
                if (!entries_[i].alive) continue;  // `get` killed it
            }
        }
        Entry& cur = entries_[i];
        // Elapsed time includes the delay. With delay 0.5, duration 0.4 and elapsed 0.7, run is
        // 0.2 and progress 0.5, which the default curve turns into 0.75. A duration of 0 always
        // ends in the branch below, so the division further down never sees it.
        const float run = cur.elapsed - cur.delay;
        // A tween of N frames' length ends on its Nth frame despite float sums falling just short.
        if (run + 1e-5f >= cur.def.duration) {
            Finish(i, *target);
            continue;
        }
        Apply(cur, *target, EaseValue(cur.ease, run / cur.def.duration), false);
    }
    if (!outer) return;
    walking_ = false;
    // Only now do these slots return to the free list, so no slot released during the walk was
    // reused within it.
    for (uint32_t i : freedWhileWalking_) {
        Entry& e = entries_[i];
        e.def.get = nullptr;
        e.def.set = nullptr;
        e.onComplete = nullptr;
        e.path.clear();
        free_.push_back(i);
    }
    freedWhileWalking_.clear();
}

}  // namespace engine

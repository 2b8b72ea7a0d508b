#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
RoutineScheduler* gCurrent = nullptr;
}

uint64_t CurrentFrameForRoutines() { return Time::FrameCount(); }

void Routine::promise_type::unhandled_exception() noexcept {
    Log::Error("a timed routine ended with an exception");
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    WaitState& w = h.promise().wait;
    w.kind = kind_;
    w.frame = Time::FrameCount();
    w.condition = std::move(condition_);
    if (kind_ == WaitKind::Scaled) w.until = Time::SinceStart() + seconds_;
    if (kind_ == WaitKind::Real) w.until = Time::RealTime() + seconds_;
}

RoutineScheduler::RoutineScheduler() {
    if (!gCurrent) gCurrent = this;
}
RoutineScheduler::~RoutineScheduler() {
    Clear();
    if (gCurrent == this) gCurrent = nullptr;
}

RoutineScheduler& RoutineScheduler::Current() {
    assert(gCurrent && "no runtime: create an engine::Runtime before starting routines");
    return *gCurrent;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    const uint32_t id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    ++owner.routineCount_;
    entries_.push_back({id, h, Ref<Component>(&owner)});
    // Run at once until the first wait; the entry may move if the routine starts others.
    const size_t index = entries_.size() - 1;
    entries_[index].running = true;
    h.resume();
    auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return {id};
    it->running = false;
    if (h.done() || it->cancelled) {
        if (walking_) {
            it->cancelled = true;  // removed after the walk
        } else {
            Finish(*it);
            entries_.erase(it);
        }
        return {id};
    }
    return {id};
}

void RoutineScheduler::Finish(Entry& e) {
    if (Component* c = e.owner.Get()) {
        if (c->routineCount_ > 0) --c->routineCount_;
    }
    if (e.handle) e.handle.destroy();
    e.handle = {};
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : entries_)
        if (e.id == handle.id && e.handle) e.cancelled = true;
    if (!walking_) {
        for (auto& e : entries_)
            if (e.cancelled && !e.running && e.handle) Finish(e);
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const Entry& e) { return !e.handle; }),
                       entries_.end());
    }
}

void RoutineScheduler::StopOwnedBy(const Component& owner) {
    if (owner.routineCount_ == 0) return;
    const Handle h = owner.GetHandle();
    for (auto& e : entries_)
        if (e.owner.GetHandle() == h && e.handle) {
            e.cancelled = true;
            if (!e.running && !walking_) Finish(e);
        }
    if (!walking_)
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const Entry& e) { return !e.handle; }),
                       entries_.end());
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    for (const auto& e : entries_)
        if (e.id == handle.id) return e.handle && !e.cancelled;
    return false;
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (const auto& e : entries_)
        if (e.handle && !e.cancelled) ++n;
    return n;
}

bool RoutineScheduler::Ready(const Entry& e) const {
    const WaitState& w = e.handle.promise().wait;
    if (w.frame >= Time::FrameCount()) return false;  // waits end in a later frame
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::Frame:
            return true;
        case WaitKind::Scaled:
            return Time::SinceStart() + 1e-9 >= w.until;
        case WaitKind::Real:
            return Time::RealTime() + 1e-9 >= w.until;
        case WaitKind::Until:
            return !w.condition || w.condition();
        case WaitKind::Routine:
            return !IsRunning(RoutineHandle{w.routine});
    }
    return true;
}

void RoutineScheduler::ResumeReady() {
    walking_ = true;
    // Entries added while walking wait for the next pass; the vector may grow, so index it.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!entries_[i].handle || entries_[i].cancelled) continue;
        if (!entries_[i].owner.Get()) {
            entries_[i].cancelled = true;
            continue;
        }
        if (!Ready(entries_[i])) continue;
        entries_[i].running = true;
        auto h = entries_[i].handle;
        h.resume();
        entries_[i].running = false;
        if (h.done()) entries_[i].cancelled = true;
    }
    walking_ = false;
    bool any = false;
    for (auto& e : entries_)
        if (e.cancelled && e.handle) {
            Finish(e);
            any = true;
        }
    if (any || entries_.size() != n)
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                      [](const Entry& e) { return !e.handle; }),
                       entries_.end());
}

void RoutineScheduler::Clear() {
    for (auto& e : entries_)
        if (e.handle) {
            e.handle.destroy();
            e.handle = {};
        }
    entries_.clear();
}

}  // namespace engine

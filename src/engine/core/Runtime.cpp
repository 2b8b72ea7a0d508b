#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <chrono>

#include "engine/core/Time.h"

namespace engine {

namespace {
Runtime* gRuntime = nullptr;

class Stopwatch {
public:
    Stopwatch() : start_(std::chrono::steady_clock::now()) {}
    double Lap() {
        const auto now = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - start_).count();
        start_ = now;
        return ms;
    }

private:
    std::chrono::steady_clock::time_point start_;
};
}  // namespace

Runtime::Runtime() : scenes_(world_, [this](bool loaded) { Notify(loaded); }) {
    assert(!gRuntime && "only one engine::Runtime may exist at a time");
    gRuntime = this;
    Time::Mutable() = Time::Clock{};
}

Runtime::~Runtime() {
    // Workers stop calling in first; then objects go (their OnDestroy may still use subsystems), then
    // the subsystems, newest first.
    for (auto& s : subsystems_) s->Shutdown();
    world_.DestroyAll();
    routines_.Clear();
    while (!subsystems_.empty()) subsystems_.pop_back();
    if (gRuntime == this) gRuntime = nullptr;
}

Runtime& Runtime::Current() {
    assert(gRuntime && "no engine::Runtime exists");
    return *gRuntime;
}
bool Runtime::Exists() { return gRuntime != nullptr; }

void Runtime::Notify(bool loaded) {
    for (auto& s : subsystems_) loaded ? s->SceneLoaded() : s->SceneUnloading();
}

void Runtime::Frame(float unscaledDelta) {
    Time::Clock& clock = Time::Mutable();
    unscaledDelta = std::max(0.0f, unscaledDelta);
    const float scaled = std::min(unscaledDelta * clock.scale, 1.0f / 3.0f);
    ++clock.frames;
    clock.unscaledDelta = unscaledDelta;
    clock.delta = scaled;
    clock.real += unscaledDelta;
    Stopwatch sw;

    // (1) input
    for (auto& s : subsystems_) s->Input();
    timings_.input = sw.Lap();

    // (2) first frames
    world_.RunFirstFrames();

    // (3) fixed physics steps while scaled time is owed
    accumulator_ += scaled;
    stepsLastFrame_ = 0;
    const double stepStart = clock.scaled;
    while (accumulator_ + 1e-7 >= Time::kFixedStep) {
        accumulator_ -= Time::kFixedStep;
        clock.inPhysics = true;
        clock.scaled = stepStart + Time::kFixedStep * (stepsLastFrame_ + 1);
        world_.RunPhysicsStep();
        for (auto& s : subsystems_) s->PhysicsStep(Time::kFixedStep);
        for (auto& s : subsystems_) s->AfterPhysicsStep();
        clock.inPhysics = false;
        ++stepsLastFrame_;
    }
    clock.scaled = stepStart + scaled;
    timings_.physics = sw.Lap();

    // (4) frame
    world_.RunFrame();
    for (auto& s : subsystems_) s->AfterFrame(scaled);
    scenes_.AdvanceAsync();
    timings_.scripts = sw.Lap();

    // (5) timed routines
    routines_.ResumeReady();
    timings_.routines = sw.Lap();

    // (6) animation, then OnAfterAnimation
    for (auto& s : subsystems_) s->Animate(scaled);
    world_.RunAfterAnimation();
    timings_.animation = sw.Lap();

    // (7) tweens
    for (auto& s : subsystems_) s->Tweens(scaled, unscaledDelta);
    timings_.tweens = sw.Lap();

    // (8) interface and rendering
    for (auto& s : subsystems_) s->Draw();
    timings_.render = sw.Lap();

    // (9) destroys, then scene changes
    world_.FlushDestroys();
    scenes_.ApplyPending();
    for (auto& s : subsystems_) s->EndFrame();
    timings_.end = sw.Lap();
}

}  // namespace engine

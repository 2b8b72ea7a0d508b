#pragma once
// The runtime: owns the world, the routine scheduler, the scene manager and the subsystems, and runs
// the frame in the order written in docs/ARCHITECTURE.md. One runtime exists at a time.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Subsystem.h"
#include "engine/core/World.h"

namespace engine {

struct FrameTimings {
    double input = 0, physics = 0, scripts = 0, routines = 0, animation = 0, tweens = 0, render = 0,
           end = 0;  // milliseconds of the last frame
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    static Runtime& Current();
    static bool Exists();

    World& GetWorld() { return world_; }
    RoutineScheduler& Routines() { return routines_; }
    SceneManager& Scenes() { return scenes_; }

    template <class T>
    T* AddSubsystem(std::unique_ptr<T> s) {
        T* raw = s.get();
        subsystems_.push_back(std::move(s));
        return raw;
    }
    template <class T>
    T* Find() const {
        for (const auto& s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // One frame of `unscaledDelta` seconds. Scaled time advances by unscaledDelta x time scale
    // (capped at 1/3 s), and fixed physics steps of 0.02 s run while scaled time is owed.
    void Frame(float unscaledDelta);
    int PhysicsStepsLastFrame() const { return stepsLastFrame_; }
    const FrameTimings& Timings() const { return timings_; }

    void RequestQuit(int code = 0) {
        quit_ = true;
        quitCode_ = code;
    }
    bool QuitRequested() const { return quit_; }
    int QuitCode() const { return quitCode_; }

private:
    void Notify(bool loaded);

    World world_;
    RoutineScheduler routines_;
    SceneManager scenes_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    double accumulator_ = 0;
    int stepsLastFrame_ = 0;
    FrameTimings timings_;
    bool quit_ = false;
    int quitCode_ = 0;
};

}  // namespace engine

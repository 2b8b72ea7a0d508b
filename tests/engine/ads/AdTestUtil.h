#pragma once
// A runtime with the advertising service and short simulated times, and a recorder that callbacks on
// any thread may write to.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/AdsSystem.h"
#include "engine/core/Runtime.h"

namespace adtest {

constexpr float kFrame = 1.0f / 60.0f;

inline engine::AdSimulationSettings FastSettings() {
    engine::AdSimulationSettings s;
    s.loadLatency = 0.1f;
    s.initLatency = 0.05f;
    s.showSeconds = 0.5f;
    s.analyticsLatency = 0.05f;
    return s;
}

// What the game's handlers do: log and store, under their own lock.
class Recorder {
public:
    void Add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        threads_.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<std::thread::id> Threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return events_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

struct AdRig {
    explicit AdRig(engine::AdSimulationSettings s = FastSettings(), bool headless = true, bool wait = true) {
        engine::AdsSystemDef def;
        def.settings = std::move(s);
        def.headless = headless;
        def.waitForWorker = wait;
        ads = runtime.AddSubsystem(std::make_unique<engine::AdsSystem>(std::move(def)));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(kFrame);
        ads->Quiesce();
    }
    // Frames until `done` (checked after each frame and after the worker caught up), at most `max`.
    template <class F>
    int FramesUntil(F done, int max = 600) {
        for (int i = 1; i <= max; ++i) {
            runtime.Frame(kFrame);
            ads->Quiesce();
            if (done()) return i;
        }
        return -1;
    }
    engine::Runtime runtime;
    engine::AdsSystem* ads;
};

}  // namespace adtest

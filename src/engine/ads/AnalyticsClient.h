#pragma once
// The local analytics client: an asynchronous check (and repair) of the native dependencies it needs,
// and the switch that enables data collection. The check's continuation runs on a worker thread
// unless asked for the main thread. Nothing leaves the machine.
#include <atomic>
#include <functional>
#include <memory>

#include "engine/ads/AdTypes.h"

namespace engine {

class AdSimulation;

class AnalyticsClient {
public:
    explicit AnalyticsClient(std::shared_ptr<AdSimulation> simulation);

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> continuation,
                                 CallbackThread thread = CallbackThread::Worker);
    void SetCollectionEnabled(bool on) { collecting_ = on; }
    // True for the first caller of this client's life only: the game's start-up check runs once per
    // launch however many scenes hold a starter.
    bool BeginStartup() { return !startupBegun_.exchange(true); }
    bool CollectionEnabled() const { return collecting_; }

private:
    std::shared_ptr<AdSimulation> sim_;
    std::atomic<bool> collecting_{false};
    std::atomic<bool> startupBegun_{false};
};

}  // namespace engine

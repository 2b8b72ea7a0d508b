#pragma once
// The second simulated advertising network: initialised once with a game id and a test-mode switch,
// then loads and shows full-screen placements by id. A placement is ready after a successful load
// and is used up by a show. Answers go to listeners on the main thread.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/ads/PlacementAdListener.h"

namespace engine {

class AdSimulation;

class PlacementAdNetwork : public std::enable_shared_from_this<PlacementAdNetwork> {
public:
    explicit PlacementAdNetwork(std::shared_ptr<AdSimulation> simulation);

    void Initialize(std::string gameId, bool testMode, PlacementAdListener* listener);
    bool IsInitialized() const { return initialized_; }
    bool TestMode() const { return testMode_; }
    void Load(std::string placementId, PlacementAdListener* listener);
    void Show(std::string placementId, PlacementAdListener* listener);
    bool IsReady(const std::string& placementId) const;
    // Answers still on their way to this listener are dropped.
    void RemoveListener(PlacementAdListener* listener);

private:
    // Calls `call(listener)` on the main thread after `delay`, unless the listener is gone.
    void Answer(double delay, PlacementAdListener* listener, std::function<void(PlacementAdListener&)> call);

    std::shared_ptr<AdSimulation> sim_;
    std::atomic<bool> initialized_{false};
    std::atomic<bool> testMode_{false};
    mutable std::mutex mutex_;
    std::set<std::string> ready_;
    std::map<PlacementAdListener*, uint64_t> generation_;  // bumped by RemoveListener
};

}  // namespace engine

#pragma once
// Receives the placement network's answers, always on the main thread (frame phase 1). A listener
// that is also a Component is not called once that component is destroyed; any other listener must
// outlive its requests or be removed with PlacementAdNetwork::RemoveListener.
#include <string>

#include "engine/ads/AdTypes.h"

namespace engine {

class PlacementAdListener {
public:
    virtual ~PlacementAdListener() = default;
    virtual void OnInitializationComplete() {}
    virtual void OnInitializationFailed(PlacementInitError /*error*/, const std::string& /*message*/) {}
    virtual void OnAdLoaded(const std::string& /*placementId*/) {}
    virtual void OnAdFailedToLoad(const std::string& /*placementId*/, PlacementLoadError,
                                  const std::string& /*message*/) {}
    virtual void OnShowFailure(const std::string& /*placementId*/, PlacementShowError,
                               const std::string& /*message*/) {}
    virtual void OnShowStart(const std::string& /*placementId*/) {}
    virtual void OnShowClick(const std::string& /*placementId*/) {}
    virtual void OnShowComplete(const std::string& /*placementId*/, ShowCompletionState) {}
};

}  // namespace engine

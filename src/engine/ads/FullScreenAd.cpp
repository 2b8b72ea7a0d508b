/*
 * Guards the one-time use of a loaded ad and hands showing over to the network. Show only
 * forwards; the network then calls TakeForShow, which tests and marks the ad under one lock, so of
 * two concurrent shows one wins.
 */
#include "engine/ads/FullScreenAd.h"

#include "engine/ads/UnitAdNetwork.h"

namespace engine {

FullScreenAd::FullScreenAd(AdKind kind, std::string unitId, AdResponseInfo response,
                           std::weak_ptr<UnitAdNetwork> network)
    : kind_(kind), unitId_(std::move(unitId)), response_(std::move(response)), network_(std::move(network)) {}

bool FullScreenAd::CanShow() const {
    std::lock_guard lock(mutex_);
    return !shown_ && !destroyed_;
}

void FullScreenAd::SetHandlers(FullScreenHandlers handlers) {
    std::lock_guard lock(mutex_);
    handlers_ = std::move(handlers);
}

void FullScreenAd::Show(std::function<void(const AdReward&)> onReward) {
    // With the network gone nothing happens: no event fires and `onReward` is dropped.
    if (auto net = network_.lock()) net->ShowAd(shared_from_this(), std::move(onReward));
}

void FullScreenAd::Destroy() {
    std::lock_guard lock(mutex_);
    destroyed_ = true;
}

// Leaves `why` untouched on success; an ad both shown and destroyed reports the destruction.
bool FullScreenAd::TakeForShow(AdError& why) {
    std::lock_guard lock(mutex_);
    if (destroyed_) {
        why = {4, "the ad was destroyed"};
        return false;
    }
    if (shown_) {
        why = {4, "the ad was already shown"};
        return false;
    }
    shown_ = true;
    return true;
}

}  // namespace engine

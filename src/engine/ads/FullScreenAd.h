#pragma once
// A loaded interstitial, rewarded or app-open ad of the unit network. Shown at most once; its
// full-screen events arrive on the network's callback thread (a worker thread unless the network was
// asked for main-thread events). Handlers are replaced as a whole and may be set from any thread.
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/ads/AdTypes.h"

namespace engine {

class UnitAdNetwork;

struct FullScreenHandlers {
    std::function<void()> opened{};
    std::function<void()> closed{};
    std::function<void(const AdError&)> failedToOpen{};
    std::function<void(const AdValue&)> paid{};
    std::function<void()> impression{};
    std::function<void()> clicked{};
};

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(AdKind kind, std::string unitId, AdResponseInfo response,
                 std::weak_ptr<UnitAdNetwork> network);

    AdKind Kind() const { return kind_; }
    const std::string& UnitId() const { return unitId_; }
    const AdResponseInfo& ResponseInfo() const { return response_; }
    // Loaded, not shown yet and not destroyed.
    bool CanShow() const;

    void SetHandlers(FullScreenHandlers handlers);
    // Opens the ad. Rewarded ads call `onReward` (on the callback thread) when watched to the end,
    // before `closed`. A failure to open arrives as `failedToOpen`.
    void Show(std::function<void(const AdReward&)> onReward = {});
    void Destroy();

    // The network's side.
    template <class F, class... A>
    void Fire(F FullScreenHandlers::*which, const A&... args) {
        F handler;
        {
            std::lock_guard lock(mutex_);
            handler = handlers_.*which;
        }
        if (handler) handler(args...);
    }
    // Marks the ad used; false (and why) when it cannot be shown.
    bool TakeForShow(AdError& why);

private:
    const AdKind kind_;
    const std::string unitId_;
    const AdResponseInfo response_;
    const std::weak_ptr<UnitAdNetwork> network_;
    mutable std::mutex mutex_;
    FullScreenHandlers handlers_;
    bool shown_ = false;
    bool destroyed_ = false;
};

}  // namespace engine

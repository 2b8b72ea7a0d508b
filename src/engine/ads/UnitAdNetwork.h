#pragma once
// The first simulated advertising network: initialisation, banners, and interstitial, rewarded and
// app-open ads by ad unit id. Like a real network it answers loads and full-screen events on its own
// worker thread, after a delay set in the simulation settings; SetCallbacksOnMainThread(true) moves
// them to frame phase 1 of the main thread instead. Every call is safe from any thread, including
// from inside its own callbacks (the game reloads from its close handlers).
//
// Callbacks on the worker must only log and store: they run while the frame goes on, so anything
// they store needs a lock or an atomic on the game's side.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/AdTypes.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/FullScreenAd.h"

namespace engine {

class AdSimulation;

class UnitAdNetwork : public std::enable_shared_from_this<UnitAdNetwork> {
public:
    // `ad` is null exactly when `error` is set.
    using LoadCallback = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

    explicit UnitAdNetwork(std::shared_ptr<AdSimulation> simulation);

    void Initialize(std::function<void()> onComplete);
    bool Initialized() const { return initialized_; }
    void SetCallbacksOnMainThread(bool on) { mainThread_ = on; }
    CallbackThread Thread() const { return mainThread_ ? CallbackThread::Main : CallbackThread::Worker; }

    std::shared_ptr<BannerView> CreateBanner(std::string unitId, BannerSize size, BannerPosition position);
    void LoadInterstitial(std::string unitId, LoadCallback done) {
        Load(AdKind::Interstitial, std::move(unitId), std::move(done));
    }
    void LoadRewarded(std::string unitId, LoadCallback done) {
        Load(AdKind::Rewarded, std::move(unitId), std::move(done));
    }
    void LoadAppOpen(std::string unitId, LoadCallback done) {
        Load(AdKind::AppOpen, std::move(unitId), std::move(done));
    }

    // Banners that exist (not destroyed), for the window layer.
    std::vector<BannerState> Banners() const;

    // Used by FullScreenAd and BannerView.
    void ShowAd(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const AdReward&)> onReward);
    void LoadBanner(const std::shared_ptr<BannerView>& banner);

private:
    void Load(AdKind kind, std::string unitId, LoadCallback done);

    std::shared_ptr<AdSimulation> sim_;
    std::atomic<bool> mainThread_{false};
    std::atomic<bool> initialized_{false};
    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<BannerView>> banners_;
};

}  // namespace engine

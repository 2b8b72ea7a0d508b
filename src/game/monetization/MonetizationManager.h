#pragma once
// The one place the game talks to its two advertising networks: banners, the interstitial with its
// three units of the first network and the second network's fallback, rewarded videos (free
// diamonds, skipping a cinematic) and the app-open ad. Screens call the operations by name; the
// switches and unit ids come from the game record, which the remote configuration overwrites.
//
// Both networks answer on the main thread here (the first one is asked for that), so no handler
// races the frame. Handlers hold a weak reference to the manager: an answer arriving after it is gone
// does nothing. While a full-screen ad covers the screen the game stands still, and when it leaves
// the time scale is put back to what it was before the ad (an ad shown from the pause panel leaves
// the game paused).
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/ads/BannerView.h"
#include "engine/ads/FullScreenAd.h"
#include "engine/ads/PlacementAdListener.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/state/GameData.h"

namespace game {

class MonetizationManager : public engine::Component, public engine::PlacementAdListener {
public:
    enum class BannerAdPos { Bottom, BottomLeft, BottomRight, Center, Top, TopLeft, TopRight };

    static MonetizationManager* instance() { return instance_.Get(); }

    std::chrono::system_clock::time_point loadTime{};  // when the held app-open ad was loaded
    std::shared_ptr<engine::BannerView> bannerAd;
    std::shared_ptr<engine::BannerView> BigBanner;
    BannerAdPos BannerAdPosition = BannerAdPos::BottomRight;
    engine::BannerPosition BannerAdPOSITIONS = engine::BannerPosition::BottomRight;
    std::shared_ptr<engine::FullScreenAd> interstitial1, interstitial2, interstitial3;
    std::shared_ptr<engine::FullScreenAd> appopenad;
    std::shared_ptr<engine::FullScreenAd> rewardedad;
    bool isShowingAd = false;
    std::string PlacementID = "banner";
    bool TestAds = false;
    std::shared_ptr<GameData> Gdata;
    bool NimboReady = false;
    bool rewardedAd = false;
    std::string interstitialPlacementID = "Interstitial_Android";
    std::string _iOSAdUnitId = "Rewarded_Android";

    static void Describe(engine::Describer<MonetizationManager>& d);

    // Operations other screens call.
    void showBannerAd();
    void ShowBigBannerAd();
    void HideBannerAd();
    void HideBigBanner();
    void ShowTrevixInterstitialMediation();
    void LoadInterstitial();
    void ShowAppOpenAd();
    void ShowRewardedVideoMediation();
    void RewardedVideoComplete();

    // Used inside the manager (public, as the screens may reach them by name too).
    void RequestInterstitialAds1() { RequestInterstitial(1); }
    void RequestInterstitialAds2() { RequestInterstitial(2); }
    void RequestInterstitialAds3() { RequestInterstitial(3); }
    void RegisterReloadHandler(const std::shared_ptr<engine::FullScreenAd>& interstitialAd);
    void showIntertialPriorityInstertial();
    void ShowInterstitialMediation();
    void LoadNimboInterstitial();
    void ShowNimboInterstitial();
    void LoadAd();
    void ShowAd();
    void ShowNimboRewardedVideo() { ShowAd(); }
    void RequestRewardBasedVideo();
    void LoadRewardedAd() { RequestRewardBasedVideo(); }
    void RegisterRewardedReloadHandler(const std::shared_ptr<engine::FullScreenAd>& ad);
    void ShowTrevixRewardedAd();
    void LoadAppOpenAd();
    void RegisterEventHandlers(const std::shared_ptr<engine::FullScreenAd>& ad);
    void AssignBannerPoitions();
    bool IsAdAvailable() const;

    // The second network's listener.
    void OnInitializationComplete() override;
    void OnInitializationFailed(engine::PlacementInitError error, const std::string& message) override;
    void OnAdLoaded(const std::string& placementId) override { OnNimboAdsAdLoaded(placementId); }
    void OnAdFailedToLoad(const std::string& placementId, engine::PlacementLoadError error,
                          const std::string& message) override {
        OnNimboAdsFailedToLoad(placementId, error, message);
    }
    void OnShowFailure(const std::string& placementId, engine::PlacementShowError error,
                       const std::string& message) override {
        OnNimboAdsShowFailure(placementId, error, message);
    }
    void OnShowStart(const std::string& placementId) override { OnNimboAdsShowStart(placementId); }
    void OnShowClick(const std::string& placementId) override { OnNimboAdsShowClick(placementId); }
    void OnShowComplete(const std::string& placementId, engine::ShowCompletionState state) override {
        OnNimboAdsShowComplete(placementId, state);
    }
    void OnNimboAdsAdLoaded(const std::string& placementId);
    void OnNimboAdsFailedToLoad(const std::string& placementId, engine::PlacementLoadError error,
                                const std::string& message);
    void OnNimboAdsShowFailure(const std::string& placementId, engine::PlacementShowError error,
                               const std::string& message);
    void OnNimboAdsShowStart(const std::string& placementId);
    void OnNimboAdsShowClick(const std::string& placementId);
    void OnNimboAdsShowComplete(const std::string& placementId, engine::ShowCompletionState state);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

    // The time scale the game had before the full-screen ad now covering it (for tests).
    std::optional<float> PausedTimeScale() const { return timeScaleBeforeAd_; }

private:
    using Store = std::function<void(MonetizationManager&, const std::shared_ptr<engine::FullScreenAd>&)>;
    void RequestInterstitial(int unit);
    // One load of the unit network: logs the answer (`failure` or `loaded` + its text) and hands a
    // loaded ad to `store`, unless the manager is gone by then.
    void LoadSlot(engine::AdKind kind, const std::string& unitId, std::string failure, std::string loaded, Store store);
    // Handlers that stop the game while the ad is up and load a fresh one when it closes or fails.
    engine::FullScreenHandlers ReloadingHandlers(std::string closedLine, std::string failedLine,
                                                 void (MonetizationManager::*reload)());
    std::shared_ptr<engine::FullScreenAd>& InterstitialSlot(int unit);
    // Banner views: a new one replaces (and destroys) the one held; hiding always removes what is shown.
    void ShowBanner(std::shared_ptr<engine::BannerView>& slot, const std::string& unit, engine::BannerSize size,
                    engine::BannerPosition position);
    static void RemoveBanner(std::shared_ptr<engine::BannerView>& slot);
    bool BannersSilenced() const;
    bool AdsRemoved() const { return Gdata && Gdata->RemoveAds; }
    // The game stands still while a full-screen ad covers it; afterwards the scale it had returns.
    void FullScreenBegins();
    void FullScreenEnds();
    bool HasRecord(const char* what) const;

    inline static engine::Ref<MonetizationManager> instance_;
    bool duplicate_ = false;
    std::optional<float> timeScaleBeforeAd_;
};

}  // namespace game

NN_ENUM_NAMES(game::MonetizationManager::BannerAdPos, "Bottom", "BottomLeft", "BottomRight", "Center", "Top",
              "TopLeft", "TopRight");

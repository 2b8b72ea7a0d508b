/*
 * Loads and shows banners, interstitials, rewarded videos and app-open ads from two ad services,
 * Units and Placements. Unit ads sit in slots that are emptied before each request and refilled by
 * the load callback, while the placement service reports to this object as a listener and its
 * readiness is kept in NimboReady. Full-screen ads stop the game through FullScreenBegins and give
 * the old time scale back through FullScreenEnds. Both reward routes end in RewardedVideoComplete,
 * which pays and saves.
 */
#include "game/monetization/MonetizationManager.h"

#include <fmt/format.h>

#include "engine/ads/AdsSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/PeerComponents.h"
#include "game/state/GameManager.h"
#include "game/state/NumberFormat.h"
#include "game/state/SaveData.h"

NN_ENUM_NAMES(engine::BannerPosition, "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center");

namespace game {

using engine::Log;

namespace {
// Handlers outlive nothing: each holds a weak reference and checks it first.
using Self = engine::Ref<MonetizationManager>;

// Maps by name, so the two enums need not share numeric values. The return after the switch
// catches a number that matches no enumerator.
engine::BannerPosition Translate(MonetizationManager::BannerAdPos p) {
    switch (p) {
        case MonetizationManager::BannerAdPos::Bottom: return engine::BannerPosition::Bottom;
        case MonetizationManager::BannerAdPos::BottomLeft: return engine::BannerPosition::BottomLeft;
        case MonetizationManager::BannerAdPos::BottomRight: return engine::BannerPosition::BottomRight;
        case MonetizationManager::BannerAdPos::Center: return engine::BannerPosition::Center;
        case MonetizationManager::BannerAdPos::Top: return engine::BannerPosition::Top;
        case MonetizationManager::BannerAdPos::TopLeft: return engine::BannerPosition::TopLeft;
        case MonetizationManager::BannerAdPos::TopRight: return engine::BannerPosition::TopRight;
    }
    return engine::BannerPosition::BottomRight;
}

// The main menu's diamond text, if a main menu is up (the reward may arrive after it is gone). The
// menu names it by an object or a text component reference.
engine::Text* MenuDiamondText() {
    // The menu is found by type name and its field through reflection, so this code does not
    // depend on the menu's class. Each missing step gives null, and the caller then leaves the
    // text alone.
    engine::Component* menu = PeerComponents::Find("MainMenuHandler");
    if (!menu) return nullptr;
    const engine::RecordInfo* info = engine::FieldsOf(*menu);
    const engine::FieldInfo* f = info ? info->FindField("DiamondText") : nullptr;
    if (!f || !f->type->getRef) return nullptr;
    engine::RefTarget* target = f->type->getRef(f->address(engine::FieldBase(*menu)));
    if (!target) return nullptr;
    // The field's kind decides the cast: a RefTarget carries no check of its own here, so an
    // object must not be treated as a component or the other way round.
    if (f->type->kind == engine::FieldKind::ObjectRef)
        return static_cast<engine::SceneObject*>(target)->GetComponent<engine::Text>();
    if (f->type->kind == engine::FieldKind::ComponentRef)
        return dynamic_cast<engine::Text*>(static_cast<engine::Component*>(target));
    return nullptr;
}
}  // namespace

void MonetizationManager::Describe(engine::Describer<MonetizationManager>& d) {
    d.Field("BannerAdPosition", &MonetizationManager::BannerAdPosition);
    d.Field("BannerAdPOSITIONS", &MonetizationManager::BannerAdPOSITIONS);
    d.Field("isShowingAd", &MonetizationManager::isShowingAd);
    d.Field("PlacementID", &MonetizationManager::PlacementID);
    d.Field("TestAds", &MonetizationManager::TestAds);
    d.Field("Gdata", &MonetizationManager::Gdata);
    d.Field("NimboReady", &MonetizationManager::NimboReady);
    d.Field("rewardedAd", &MonetizationManager::rewardedAd);
    d.Field("interstitialPlacementID", &MonetizationManager::interstitialPlacementID);
    d.Field("_iOSAdUnitId", &MonetizationManager::_iOSAdUnitId);
    d.Method("showBannerAd", &MonetizationManager::showBannerAd);
    d.Method("ShowBigBannerAd", &MonetizationManager::ShowBigBannerAd);
    d.Method("HideBannerAd", &MonetizationManager::HideBannerAd);
    d.Method("HideBigBanner", &MonetizationManager::HideBigBanner);
    d.Method("ShowTrevixInterstitialMediation", &MonetizationManager::ShowTrevixInterstitialMediation);
    d.Method("LoadInterstitial", &MonetizationManager::LoadInterstitial);
    d.Method("ShowAppOpenAd", &MonetizationManager::ShowAppOpenAd);
    d.Method("ShowRewardedVideoMediation", &MonetizationManager::ShowRewardedVideoMediation);
    d.Method("RewardedVideoComplete", &MonetizationManager::RewardedVideoComplete);
    d.Method("RequestInterstitialAds1", &MonetizationManager::RequestInterstitialAds1);
    d.Method("RequestInterstitialAds2", &MonetizationManager::RequestInterstitialAds2);
    d.Method("RequestInterstitialAds3", &MonetizationManager::RequestInterstitialAds3);
    d.Method("showIntertialPriorityInstertial", &MonetizationManager::showIntertialPriorityInstertial);
    d.Method("ShowInterstitialMediation", &MonetizationManager::ShowInterstitialMediation);
    d.Method("LoadNimboInterstitial", &MonetizationManager::LoadNimboInterstitial);
    d.Method("ShowNimboInterstitial", &MonetizationManager::ShowNimboInterstitial);
    d.Method("LoadAd", &MonetizationManager::LoadAd);
    d.Method("ShowAd", &MonetizationManager::ShowAd);
    d.Method("ShowNimboRewardedVideo", &MonetizationManager::ShowNimboRewardedVideo);
    d.Method("RequestRewardBasedVideo", &MonetizationManager::RequestRewardBasedVideo);
    d.Method("LoadRewardedAd", &MonetizationManager::LoadRewardedAd);
    d.Method("ShowTrevixRewardedAd", &MonetizationManager::ShowTrevixRewardedAd);
    d.Method("LoadAppOpenAd", &MonetizationManager::LoadAppOpenAd);
    d.Method("AssignBannerPoitions", &MonetizationManager::AssignBannerPoitions);
}

// ---- lifecycle ----

void MonetizationManager::OnCreate() {
    // Climbs to the topmost parent, because the hierarchy is kept across scenes by its root and
    // not by this object.
    engine::SceneObject* root = &Object();
    while (root->Parent()) root = root->Parent();
    engine::SceneManager::Current().KeepAcrossScenes(root);
    // The first live manager keeps the role. A later one marks itself as a duplicate and asks to
    // be destroyed; the mark stops its OnFirstFrame from starting the unit service again.
    if (MonetizationManager* live = instance_.Get(); live && live != this) {
        duplicate_ = true;
        engine::World::Current().Destroy(&Object());
    } else {
        instance_ = this;
    }
    if (auto placements = engine::AdsSystem::Placements()) {
        placements->Initialize(Gdata ? Gdata->NimboID : std::string{}, TestAds, this);
    }
}

void MonetizationManager::OnFirstFrame() {
    if (duplicate_) return;
    if (auto units = engine::AdsSystem::Units()) {
        // Answers on the main thread: the handlers below store ads and touch the time scale.
        units->SetCallbacksOnMainThread(true);
        // The first loads wait for this answer. It can arrive after the manager has been
        // destroyed, hence the weak reference.
        units->Initialize([self = Self(this)] {
            MonetizationManager* m = self.Get();
            if (!m) return;
            m->LoadInterstitial();
            m->LoadAppOpenAd();
            m->RequestRewardBasedVideo();
        });
    }
    AssignBannerPoitions();
}

void MonetizationManager::OnDestroy() {
    // The service was given a plain pointer to this object, so it has to be withdrawn before the
    // object goes.
    if (auto placements = engine::AdsSystem::Placements()) placements->RemoveListener(this);
    if (instance_.Get() == this || !instance_.Get()) {
        RemoveBanner(bannerAd);
        RemoveBanner(BigBanner);
    }
}

// Guards the request methods that read unit ids from Gdata; the argument only names the skipped
// action in the log.
bool MonetizationManager::HasRecord(const char* what) const {
    if (Gdata) return true;
    Log::Error(fmt::format("MonetizationManager: Gdata names no game record; {} skipped", what));
    return false;
}

// The check works on the raw number, because a value set in the scene can be one that no
// enumerator has. Anything from 0 to TopRight goes on to Translate.
void MonetizationManager::AssignBannerPoitions() {
    const auto raw = static_cast<int>(BannerAdPosition);
    if (raw < 0 || raw > static_cast<int>(BannerAdPos::TopRight)) {
        Log::Error(fmt::format("content error: MonetizationManager.BannerAdPosition {} is not a banner position; "
                               "bottom right is used",
                               raw));
        BannerAdPOSITIONS = engine::BannerPosition::BottomRight;
        return;
    }
    BannerAdPOSITIONS = Translate(BannerAdPosition);
}

// ---- banners ----

bool MonetizationManager::BannersSilenced() const { return !Gdata || Gdata->RemoveAds || !Gdata->BannerAd; }

// Takes the slot by reference so that the owner's pointer is emptied as well. An empty slot is
// left alone, which lets callers use it without testing first.
void MonetizationManager::RemoveBanner(std::shared_ptr<engine::BannerView>& slot) {
    if (!slot) return;
    slot->Hide();
    slot->Destroy();
    slot.reset();
}

void MonetizationManager::ShowBanner(std::shared_ptr<engine::BannerView>& slot, const std::string& unit,
                                     engine::BannerSize size, engine::BannerPosition position) {
    auto units = engine::AdsSystem::Units();
    if (!units) return;
    RemoveBanner(slot);  // a second show must not leave the first view on screen with no one holding it
    // The view is kept in the slot before loading starts, so a later hide can find it even while
    // the load is still running.
    slot = units->CreateBanner(unit, size, position);
    slot->Load();
}

void MonetizationManager::showBannerAd() {
    // Also true when Gdata is unset, which is why the record can be read below without another
    // test.
    if (BannersSilenced()) return;
    ShowBanner(bannerAd, Gdata->Banner, engine::BannerSize::Standard, engine::BannerPosition::Bottom);
    Log::Info("Banner");
}

void MonetizationManager::ShowBigBannerAd() {
    if (BannersSilenced()) return;
    Log::Info("big Banner");
    ShowBanner(BigBanner, Gdata->BigBan, engine::BannerSize::MediumRectangle, engine::BannerPosition::TopRight);
}

void MonetizationManager::HideBannerAd() {
    // Whatever the switches say now, a banner on screen goes: a configuration that arrived between
    // the show and the hide must not leave it up for the rest of the run.
    if (!BannersSilenced()) Log::Info("Banner Destroyed");
    RemoveBanner(bannerAd);
}

void MonetizationManager::HideBigBanner() {
    if (!BannersSilenced()) Log::Info("Banner Big Destroyed");
    // The removal does not depend on the switches; they only decide whether the line is logged.
    RemoveBanner(BigBanner);
}

// ---- the time scale while a full-screen ad covers the game ----

void MonetizationManager::FullScreenBegins() {
    // Only the first begin records the scale. If a second one did so too, it would record the 0
    // set by the first, and the game would stay stopped. Starting from 1, two begins and one end
    // give 1 again.
    if (!timeScaleBeforeAd_) timeScaleBeforeAd_ = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0.0f);
}

void MonetizationManager::FullScreenEnds() {
    // An end without a begin changes nothing, so failure handlers may call this for an ad that did
    // not open. Resetting the stored value below also turns a repeated end into a no-op.
    if (!timeScaleBeforeAd_) return;
    engine::Time::SetTimeScale(*timeScaleBeforeAd_);
    timeScaleBeforeAd_.reset();
}

// ---- interstitials ----

std::shared_ptr<engine::FullScreenAd>& MonetizationManager::InterstitialSlot(int unit) {
    // Returns a reference so that callers can replace the slot's content. Numbers other than 1 and
    // 2 fall to the third slot.
    return unit == 1 ? interstitial1 : unit == 2 ? interstitial2 : interstitial3;
}

// Also the reload step for interstitials: when one closes or fails to open, all three units are
// requested again.
void MonetizationManager::LoadInterstitial() {
    RequestInterstitialAds1();
    RequestInterstitialAds2();
    RequestInterstitialAds3();
}

// Empties the unit's slot and asks for a new ad. The slot stays empty until the answer arrives,
// and after a failed load it remains so until the next request, which is why the show methods test
// the pointer before CanShow.
void MonetizationManager::RequestInterstitial(int unit) {
    if (!HasRecord("interstitial request")) return;
    const std::string id = unit == 1 ? Gdata->Inter1 : unit == 2 ? Gdata->Inter2 : Gdata->Inter3;
    if (auto& slot = InterstitialSlot(unit)) {
        slot->Destroy();
        slot.reset();
        Log::Info("Interstitial Destroyed");
    }
    LoadSlot(engine::AdKind::Interstitial, id, "Interstitial Ad Failed To Load an Ad With Error ",
             fmt::format("Interstitial{} Ad Loaded with Response", unit),
             [unit](MonetizationManager& m, const std::shared_ptr<engine::FullScreenAd>& ad) {
                 // The unit number is captured by value, so the answer lands in the slot it was
                 // requested for, in whatever order the three loads finish.
                 m.InterstitialSlot(unit) = ad;
                 m.RegisterReloadHandler(ad);
             });
}

// Common path for loading interstitial, rewarded and app-open ads. The two texts begin the failure
// and success log lines, and store puts the ad into its slot; store runs only when an ad arrived
// without an error.
void MonetizationManager::LoadSlot(engine::AdKind kind, const std::string& unitId, std::string failure,
                                   std::string loaded, Store store) {
    auto units = engine::AdsSystem::Units();
    if (!units) return;
    // The texts and the store step are moved into the callback, since it may run after this call
    // has returned and its parameters are gone.
    auto done = [self = Self(this), failure = std::move(failure), loaded = std::move(loaded), store = std::move(store)](
                    std::shared_ptr<engine::FullScreenAd> ad, std::optional<engine::AdError> error) {
        MonetizationManager* m = self.Get();
        if (!m) {
            // The manager is gone and no slot can take the ad, so it is released here.
            if (ad) ad->Destroy();
            return;
        }
        // An answer with neither an ad nor an error counts as a failure too, logged without
        // detail.
        if (error || !ad) {
            Log::Error(failure + (error ? error->ToString() : std::string{}));
            return;
        }
        Log::Info(loaded + ad->ResponseInfo().ToString());
        store(*m, ad);
    };
    switch (kind) {
        case engine::AdKind::Rewarded: units->LoadRewarded(unitId, std::move(done)); break;
        case engine::AdKind::AppOpen: units->LoadAppOpen(unitId, std::move(done)); break;
        default: units->LoadInterstitial(unitId, std::move(done)); break;
    }
}

// Builds the handlers that interstitials and rewarded ads share: stop time on opening, restore it
// on closing or failing, then load a replacement. The reload step is a member pointer, called on
// the manager only after the weak reference has been checked.
engine::FullScreenHandlers MonetizationManager::ReloadingHandlers(std::string closedLine, std::string failedLine,
                                                                  void (MonetizationManager::*reload)()) {
    engine::FullScreenHandlers h;
    h.opened = [self = Self(this)] {
        if (MonetizationManager* m = self.Get()) m->FullScreenBegins();
    };
    h.closed = [self = Self(this), closedLine = std::move(closedLine), reload] {
        MonetizationManager* m = self.Get();
        if (!m) return;
        Log::Info(closedLine);
        // Time comes back before the reload, so the game does not wait for the next ad.
        m->FullScreenEnds();
        (m->*reload)();
    };
    h.failedToOpen = [self = Self(this), failedLine = std::move(failedLine), reload](const engine::AdError& e) {
        MonetizationManager* m = self.Get();
        if (!m) return;
        Log::Error(failedLine + e.ToString());
        // If the ad failed before opening, no scale was recorded and this does nothing.
        m->FullScreenEnds();
        (m->*reload)();
    };
    return h;
}

// Has to be called for each new ad, because the handlers belong to the ad object and go away with
// it.
void MonetizationManager::RegisterReloadHandler(const std::shared_ptr<engine::FullScreenAd>& interstitialAd) {
    if (!interstitialAd) return;
    interstitialAd->SetHandlers(ReloadingHandlers("Interstitial Ad full screen content closed.",
                                                  "Interstitial ad failed to open full screen content with error : ",
                                                  &MonetizationManager::LoadInterstitial));
}

void MonetizationManager::ShowTrevixInterstitialMediation() {
    if (!AdsRemoved()) {
        // One showable unit is enough. The priority method then searches the slots again and picks
        // the one to show.
        const bool firstReady = (interstitial1 && interstitial1->CanShow()) ||
                                (interstitial2 && interstitial2->CanShow()) ||
                                (interstitial3 && interstitial3->CanShow());
        if (firstReady) {
            Log::Info("Recheck Plexa");
            showIntertialPriorityInstertial();
        } else if (NimboReady) {
            ShowNimboInterstitial();
        }
    }
    // The request ends with the game running at the scale it had: an ad that went on screen stops
    // it and puts it back when it leaves (so the pause panel's 0 survives an ad shown from it).
}

// Shows at most one ad: the lowest-numbered slot that is filled and showable. With slot 1 empty
// and slots 2 and 3 ready, slot 2 is shown and slot 3 is kept.
void MonetizationManager::showIntertialPriorityInstertial() {
    static constexpr const char* kShown[] = {"First Loaded", "Second Loaded", "Third Loaded"};
    for (int unit = 1; unit <= 3; ++unit) {
        auto& slot = InterstitialSlot(unit);
        if (slot && slot->CanShow()) {
            slot->Show();
            Log::Info(kShown[unit - 1]);
            return;
        }
    }
    Log::Info("Nothing is loaaded1");
}

// Differs from ShowTrevixInterstitialMediation in its preference: when both services are ready,
// the placement interstitial goes first here, and the unit slots are used only while NimboReady is
// false.
void MonetizationManager::ShowInterstitialMediation() {
    if (AdsRemoved()) return;
    const bool first = (interstitial1 && interstitial1->CanShow()) || (interstitial2 && interstitial2->CanShow()) ||
                       (interstitial3 && interstitial3->CanShow());
    if (first && NimboReady) {
        ShowNimboInterstitial();
    } else if (first) {
        showIntertialPriorityInstertial();
    } else if (NimboReady) {
        ShowNimboInterstitial();
    }
}

// ---- the second network ----

void MonetizationManager::LoadNimboInterstitial() {
    if (auto p = engine::AdsSystem::Placements()) p->Load(interstitialPlacementID, this);
}

void MonetizationManager::ShowNimboInterstitial() {
    if (auto p = engine::AdsSystem::Placements()) p->Show(interstitialPlacementID, this);
}

// Loads the placement that ShowAd plays and that OnNimboAdsShowComplete compares with before
// paying a reward.
void MonetizationManager::LoadAd() {
    Log::Info("Loading Ad: " + _iOSAdUnitId);
    if (auto p = engine::AdsSystem::Placements()) p->Load(_iOSAdUnitId, this);
}

void MonetizationManager::ShowAd() {
    if (auto p = engine::AdsSystem::Placements()) p->Show(_iOSAdUnitId, this);
}

// Placements are first requested here, once the service has reported that it is ready, and not
// right after Initialize.
void MonetizationManager::OnInitializationComplete() {
    LoadNimboInterstitial();
    LoadAd();
}

void MonetizationManager::OnInitializationFailed(engine::PlacementInitError error, const std::string& message) {
    Log::Info(std::string("Nimbo Ads Init Failed: ") + std::string(engine::ToString(error)) + "-" + message + " ");
}

void MonetizationManager::OnNimboAdsAdLoaded(const std::string&) {
    Log::Info("Nimbo Inerstitial Loaded");
    NimboReady = true;
}

// Clearing the flag keeps the mediation methods from choosing this service until a later load
// succeeds.
void MonetizationManager::OnNimboAdsFailedToLoad(const std::string& placementId, engine::PlacementLoadError error,
                                                 const std::string& message) {
    Log::Info("Nimbo Ads Init Failed " + placementId + ": " + std::string(engine::ToString(error)) + "-" + message + " ");
    NimboReady = false;
}

void MonetizationManager::OnNimboAdsShowFailure(const std::string& placementId, engine::PlacementShowError error,
                                                const std::string& message) {
    Log::Info("Nimbo Ads Init Failed " + placementId + ": " + std::string(engine::ToString(error)) + "-" + message + " ");
}

// Time stops when the service reports the start, not when the show is requested, so a show that
// does not start leaves the game running.
void MonetizationManager::OnNimboAdsShowStart(const std::string&) {
    Log::Info("Showing nimbo Ad");
    FullScreenBegins();
}

void MonetizationManager::OnNimboAdsShowClick(const std::string&) {
    NimboReady = false;
    LoadNimboInterstitial();
}

// Pays only if the finished placement is the rewarded one, it was watched to the end and a reward
// was asked for through rewardedAd. An interstitial ending here fails the first test and just
// restores time and reloads.
void MonetizationManager::OnNimboAdsShowComplete(const std::string& placementId, engine::ShowCompletionState state) {
    if (placementId == _iOSAdUnitId && state == engine::ShowCompletionState::Completed && rewardedAd) {
        // Cleared before paying, so a repeated report for the same request finds no reward due.
        rewardedAd = false;
        RewardedVideoComplete();
    }
    FullScreenEnds();
    // The ad has been used up, so the flag stays false until a load is reported again.
    NimboReady = false;
    LoadNimboInterstitial();
    LoadAd();
}

// ---- rewarded ----

void MonetizationManager::ShowRewardedVideoMediation() {
    // Both conditions are needed. rewardedAd alone may be left from a request whose video did not
    // start, and then a new press must still work; a recorded time scale shows that a full-screen
    // ad is up right now.
    if (rewardedAd && timeScaleBeforeAd_) {
        // A second press while the video is already on screen: one video, one reward.
        return;
    }
    Log::Info("Watching Ad");
    // Set before the show, because the completion handler pays only when it finds this flag.
    rewardedAd = true;
    ShowAd();
}

// Flags on GameManager say what the video was watched for, and each is cleared before its reward
// is given. They are tested separately, so if both are set, one video skips the level and adds
// diamonds.
void MonetizationManager::RewardedVideoComplete() {
    if (GameManager* gm = GameManager::instance()) {
        if (gm->WatchAdforskipcinematic) {
            gm->WatchAdforskipcinematic = false;
            GamePlayHandler::SkipLevelEvent().Invoke();
        }
        if (gm->AdforCoins) {
            gm->AdforCoins = false;
            if (HasRecord("diamond reward")) {
                // A balance of 25 becomes 35. The menu text is refreshed only if a menu is up; the
                // record changes either way.
                Gdata->Diamonds += 10.0f;
                if (engine::Text* text = MenuDiamondText()) text->SetText(NumberFormat::Shortest(Gdata->Diamonds));
            }
        }
    }
    // Runs after the rewards, so the new balance is already in the record when the save is made.
    if (SaveData* save = SaveData::Instance()) {
        save->SaveDataLocally();
    } else {
        Log::Error("MonetizationManager: no save service; the reward is not saved yet");
    }
}

// Serves as the first load and as the reload after a rewarded ad closes or fails. The old ad is
// dropped before the new request, so the slot is empty in between.
void MonetizationManager::RequestRewardBasedVideo() {
    if (!HasRecord("rewarded request")) return;
    if (rewardedad) {
        rewardedad->Destroy();
        rewardedad.reset();
    }
    LoadSlot(engine::AdKind::Rewarded, Gdata->Reward, "Rewarded Ad Failed To Load an Ad with Error",
             "Rewarded Ad Loaded with Response", [](MonetizationManager& m, const std::shared_ptr<engine::FullScreenAd>& ad) {
                 m.rewardedad = ad;
                 m.RegisterRewardedReloadHandler(ad);
             });
}

void MonetizationManager::RegisterRewardedReloadHandler(const std::shared_ptr<engine::FullScreenAd>& ad) {
    if (!ad) return;
    ad->SetHandlers(ReloadingHandlers("Rewarded Ad full screen content closed.",
                                      "Rewarded ad failed to open full screen content with error : ",
                                      &MonetizationManager::RequestRewardBasedVideo));
}

// Unlike ShowAd, this route does not use rewardedAd: the reward callback is itself the proof of
// payment due. An ad that is missing or not ready makes the call do nothing.
void MonetizationManager::ShowTrevixRewardedAd() {
    if (!rewardedad || !rewardedad->CanShow()) return;
    rewardedad->Show([self = Self(this)](const engine::AdReward&) {
        if (MonetizationManager* m = self.Get()) m->RewardedVideoComplete();
    });
}

// ---- app-open ----

void MonetizationManager::LoadAppOpenAd() {
    // Comes before the old ad is destroyed, so without a record the ad already held is kept.
    if (!HasRecord("app-open request")) return;
    if (appopenad) {
        appopenad->Destroy();
        appopenad.reset();
    }
    LoadSlot(engine::AdKind::AppOpen, Gdata->AppOpen, "App Open Ad Failed to load ad With Error ",
             "App open Ad Loaded with Response", [](MonetizationManager& m, const std::shared_ptr<engine::FullScreenAd>& ad) {
                 m.appopenad = ad;
                 // Taken when the ad arrives, not when it is requested, because IsAdAvailable
                 // measures its age from this moment.
                 m.loadTime = std::chrono::system_clock::now();
                 m.RegisterEventHandlers(ad);
             });
}

// App-open ads have their own handlers, which also keep isShowingAd up to date and log payment,
// impression and click.
void MonetizationManager::RegisterEventHandlers(const std::shared_ptr<engine::FullScreenAd>& ad) {
    if (!ad) return;
    engine::FullScreenHandlers h;
    // These three handlers only log and do not touch the manager, so they need no weak reference.
    h.paid = [](const engine::AdValue& v) { Log::Info(fmt::format("App open ad paid {} {}.", v.value, v.currencyCode)); };
    h.impression = [] { Log::Info("App open ad recorded an impression."); };
    h.clicked = [] { Log::Info("App open ad was clicked."); };
    h.opened = [self = Self(this)] {
        MonetizationManager* m = self.Get();
        if (!m) return;
        m->isShowingAd = true;
        m->FullScreenBegins();
        Log::Info("App open ad full screen content opened.");
    };
    h.closed = [self = Self(this)] {
        MonetizationManager* m = self.Get();
        if (!m) return;
        // The flag and the time scale are reset before the reload, which destroys the ad that has
        // just closed and empties its slot.
        m->isShowingAd = false;
        m->FullScreenEnds();
        m->LoadAppOpenAd();
        Log::Info("App open ad full screen content closed.");
    };
    h.failedToOpen = [self = Self(this)](const engine::AdError& e) {
        MonetizationManager* m = self.Get();
        if (!m) return;
        Log::Error("App open ad failed to open full screen content with error : " + e.ToString());
        m->FullScreenEnds();
        m->LoadAd();
    };
    ad->SetHandlers(std::move(h));
}

void MonetizationManager::ShowAppOpenAd() {
    if (AdsRemoved()) return;
    // The pointer is tested first, since the slot is empty while a load is running or after one
    // has failed.
    if (!appopenad || !appopenad->CanShow()) {
        Log::Error("App open ad is not ready yet.");
        return;
    }
    Log::Info("Showing App Open Ad");
    // With the AppOpenAd switch off, the ad stays in its slot and can be shown by a later call.
    if (Gdata && Gdata->AppOpenAd) appopenad->Show();
}

// True while the held ad is less than four hours old: one loaded at 10:00 counts until just before
// 14:00. This tests presence and age only, not CanShow.
bool MonetizationManager::IsAdAvailable() const {
    return appopenad && std::chrono::system_clock::now() - loadTime < std::chrono::hours(4);
}

}  // namespace game

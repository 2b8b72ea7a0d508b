// The window's advertisement overlay: what it draws and its close control, without a GPU.
#include "engine/render/AdOverlay.h"

#include <gtest/gtest.h>

#include "engine/ads/AdsSystem.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

using namespace engine;

namespace {

constexpr Vec2 kScreen(1280.0f, 720.0f);

struct OverlayRig {
    OverlayRig() {
        AdsSystemDef def;
        def.settings.loadLatency = 0.05f;
        def.settings.initLatency = 0.05f;
        def.settings.showSeconds = 2.0f;
        def.headless = false;  // a window: the ad waits for its close control
        ads = runtime.AddSubsystem(std::make_unique<AdsSystem>(std::move(def)));
        AdsSystem::Units()->SetCallbacksOnMainThread(true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(1.0f / 60);
    }
    std::shared_ptr<FullScreenAd> Loaded(AdKind kind) {
        std::shared_ptr<FullScreenAd> got;
        auto done = [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) { got = std::move(ad); };
        if (kind == AdKind::Rewarded) AdsSystem::Units()->LoadRewarded("unit-r", done);
        else AdsSystem::Units()->LoadInterstitial("unit-i", done);
        for (int i = 0; i < 60 && !got; ++i) Frames(1);
        return got;
    }
    Runtime runtime;
    AdsSystem* ads = nullptr;
};

Vec2 Centre(UiRect r) { return (r.min + r.max) * 0.5f; }

bool Click(AdsSystem& ads, Vec2 at) {
    const bool down = AdOverlay::HandlePointer(ads, kScreen, at, true, true, false);
    const bool up = AdOverlay::HandlePointer(ads, kScreen, at, false, false, true);
    return down && up;
}

}  // namespace

TEST(AdOverlay, TheCloseControlEndsTheAdWithTheOutcomeOfThatMoment) {
    OverlayRig rig;
    for (bool waitFirst : {false, true}) {
        auto ad = rig.Loaded(AdKind::Rewarded);
        ASSERT_TRUE(ad);
        bool rewarded = false, closed = false;
        FullScreenHandlers h;
        h.closed = [&] { closed = true; };
        ad->SetHandlers(h);
        ad->Show([&](const AdReward&) { rewarded = true; });
        rig.Frames(2);
        ASSERT_TRUE(rig.ads->IsAdShowing());
        if (waitFirst) rig.Frames(150);  // past the 2 s countdown: it still waits for the player
        EXPECT_TRUE(rig.ads->IsAdShowing()) << "a windowed ad never leaves by itself";

        EXPECT_TRUE(Click(*rig.ads, Centre(AdOverlay::CardRect(kScreen)))) << "the card takes the pointer";
        EXPECT_TRUE(rig.ads->IsAdShowing()) << "only the close control closes it";
        EXPECT_TRUE(Click(*rig.ads, Centre(AdOverlay::CloseRect(kScreen))));
        rig.Frames(2);
        EXPECT_FALSE(rig.ads->IsAdShowing());
        EXPECT_TRUE(closed);
        EXPECT_EQ(rewarded, waitFirst) << "closed early it is skipped; after the countdown it pays";
    }
}

TEST(AdOverlay, PaintsTheCountdownAndBannersAndLetsThePointerPassElsewhere) {
    OverlayRig rig;
    auto banner = AdsSystem::Units()->CreateBanner("unit-banner", BannerSize::Standard, BannerPosition::Bottom);
    banner->Load();
    rig.Frames(20);
    ASSERT_TRUE(banner->Loaded());
    const auto states = rig.ads->Banners();
    ASSERT_EQ(states.size(), 1u);
    const UiRect r = AdOverlay::BannerRect(states[0], kScreen);
    EXPECT_NEAR(r.max.y, kScreen.y, 1e-3) << "a bottom banner sits on the screen's foot";
    EXPECT_NEAR((r.min.x + r.max.x) * 0.5f, kScreen.x * 0.5f, 1e-3);
    EXPECT_TRUE(Click(*rig.ads, Centre(r))) << "a banner takes a click on itself";
    EXPECT_FALSE(Click(*rig.ads, Vec2(10.0f, 10.0f))) << "the canvas keeps the rest of the screen";

    auto ad = rig.Loaded(AdKind::Interstitial);
    ASSERT_TRUE(ad);
    ad->Show();
    rig.Frames(2);
    UiDrawList list;
    AdOverlay::Paint(list, kScreen, *rig.ads);
    bool countdown = false, close = false, bannerLabel = false;
    for (const UiText& t : list.texts) {
        countdown |= t.text.rfind("Ends in ", 0) == 0;
        close |= t.text.find("Close") != std::string::npos;
        bannerLabel |= t.text.find("unit-banner") != std::string::npos;
    }
    EXPECT_TRUE(countdown && close && bannerLabel);
    EXPECT_TRUE(Click(*rig.ads, Vec2(10.0f, 10.0f))) << "a full-screen ad covers everything";
    banner->Destroy();
    rig.Frames(1);
    EXPECT_TRUE(rig.ads->Banners().empty());
}

TEST(AdOverlay, AFullScreenAdTakesEveryKeyAndButtonFromTheGame) {
    Runtime runtime;
    AdsSystemDef def;
    def.settings.loadLatency = 0.05f;
    def.headless = false;
    auto* ads = runtime.AddSubsystem(std::make_unique<AdsSystem>(std::move(def)));
    auto* input = runtime.AddSubsystem(std::make_unique<InputSystem>(InputSystemDef{.loadSettings = false}));
    runtime.AddSubsystem(std::make_unique<AdOverlay>());
    AdsSystem::Units()->SetCallbacksOnMainThread(true);
    std::shared_ptr<FullScreenAd> ad;
    AdsSystem::Units()->LoadInterstitial("unit-i", [&](std::shared_ptr<FullScreenAd> a, std::optional<AdError>) { ad = a; });
    for (int i = 0; i < 60 && !ad; ++i) runtime.Frame(1.0f / 60);
    ASSERT_TRUE(ad);

    // Pressed before the ad: the game sees it.
    ASSERT_EQ(input->HoldButton("Jump", 1.0f), "");
    runtime.Frame(1.0f / 60);
    EXPECT_TRUE(Input::GetButton("Jump"));

    ad->Show();
    for (int i = 0; i < 3; ++i) runtime.Frame(1.0f / 60);
    ASSERT_TRUE(ads->IsAdShowing());
    EXPECT_FALSE(Input::GetButton("Jump")) << "the held button does not reach the game behind the ad";
    EXPECT_FALSE(Input::PointerHeld());

    ads->Close();
    runtime.Frame(1.0f / 60);
    runtime.Frame(1.0f / 60);
    EXPECT_FALSE(ads->IsAdShowing());
    EXPECT_TRUE(Input::GetButton("Jump")) << "once the ad is gone the game reads its input again";
}

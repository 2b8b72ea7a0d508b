/*
 * Runs the splash as three routines started together on the first frame: one fills the bar and
 * asks for the main menu, the other two show and hide the banners on their own timers. The fill
 * routine depends on OnFirstFrame having checked DelayTime and derived the step from it.
 */
#include "game/frontend/SplashHandler.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UiTweens.h"
#include "game/frontend/AdCalls.h"
#include "game/state/GameManager.h"

namespace game {

void SplashHandler::Describe(engine::Describer<SplashHandler>& d) {
    d.Field("LoadingBar", &SplashHandler::LoadingBar);
    d.Field("DelayTime", &SplashHandler::DelayTime);
    d.Field("BarAmount", &SplashHandler::BarAmount);
    d.Field("Percantage", &SplashHandler::Percantage);
}

void SplashHandler::OnFirstFrame() {
    engine::Time::SetTimeScale(1.0f);
    // The isfinite test is what catches NaN, which would pass both range comparisons.
    if (!std::isfinite(DelayTime) || DelayTime < 1.0f || DelayTime > 1000.0f) {
        engine::Log::Error(fmt::format("SplashHandler on '{}': DelayTime {} is outside 1..1000; using 10",
                                       Object().Path(), DelayTime));
        DelayTime = 10.0f;
    }
    // Replaces whatever the scene stored. A larger DelayTime fills the bar sooner: 10 gives steps
    // of 0.1 and ten seconds, 20 gives 0.2 and five.
    Percantage = DelayTime / 100.0f;
    StartRoutine(FillLoadingBar());
    StartRoutine(ShowAds());
    StartRoutine(HideAds());
}

engine::Routine SplashHandler::FillLoadingBar() {
    // Bounds the number of steps. With DelayTime 5, five steps of 0.05 only reach 0.25, and the
    // loop ends there.
    for (float i = 0; i < DelayTime; i += 1.0f) {
        BarAmount += Percantage;
        if (engine::Image* bar = LoadingBar.Get()) engine::UiTweens::FillAmount(*bar, BarAmount, 1.0f).SetUnscaled(false);
        co_await engine::Wait(1.0f);
        if (BarAmount >= 1.0f - kFullWithin) {
            LoadMenu();
            co_return;
        }
    }
    // A DelayTime below 10 never fills the bar: go on rather than stay on the splash for good.
    LoadMenu();
}

void SplashHandler::LoadMenu() {
    // Keeps the scene change to a single request, however often this is called.
    if (menuRequested_) return;
    menuRequested_ = true;
    if (GameManager* gm = GameManager::instance())
        gm->ChangeScene("MainMenu");
    else
        engine::Log::Error("SplashHandler: no GameManager; cannot load the main menu");
}

engine::Routine SplashHandler::ShowAds() {
    co_await engine::Wait(2.0f);
    AdCalls::Call("showBannerAd");
    AdCalls::Call("ShowBigBannerAd");
}

engine::Routine SplashHandler::HideAds() {
    co_await engine::Wait(8.0f);
    AdCalls::Call("HideBannerAd");
    AdCalls::Call("HideBigBanner");
}

}  // namespace game

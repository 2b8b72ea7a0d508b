#pragma once
// The splash screen: fills the loading bar in one-second steps of DelayTime / 100, shows the two
// banners from 2 s to 8 s, and loads "MainMenu" at the end of the step that fills the bar.
//
// The bar counts as full within a hair of 1 (ten float steps of 0.1 may sum just below 1), and when
// the counter runs out the menu is requested anyway: the splash never hangs on a full bar.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

namespace game {

class SplashHandler : public engine::Component {
public:
    static constexpr float kFullWithin = 1e-4f;  // a fill this close to 1 is full

    engine::Ref<engine::Image> LoadingBar;
    float DelayTime = 10.0f;   // one-second steps the bar may take (at least 10 fills it)
    float BarAmount = 0.0f;    // current fill
    float Percantage = 0.0f;   // fill per step, DelayTime / 100

    static void Describe(engine::Describer<SplashHandler>& d);

    void OnFirstFrame() override;

private:
    engine::Routine FillLoadingBar();
    engine::Routine ShowAds();
    engine::Routine HideAds();
    void LoadMenu();
    bool menuRequested_ = false;
};

}  // namespace game

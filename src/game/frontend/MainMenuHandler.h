#pragma once
// The main menu: music, the buttons popping in one after another, the diamond count, free diamonds
// for a rewarded video, the menu's own sound-and-quality panel, the remove-ads panel, the links, and
// play ("Loading" with the game manager's selection). Beside those, the desktop menu opens the full
// settings panel, the shop and the episode selection, and quits.
//
// Volume steps keep the stored volume within 0..1 (a step from 0.95 stores 1, not 1.05).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

class MainMenuHandler : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;
    using Objects = std::vector<ObjectRef>;

    static constexpr float kStepSeconds = 0.1f;  // each pop-in step, unscaled
    static constexpr float kVolumeStep = 0.1f;

    static MainMenuHandler* Instance() { return instance_.Get(); }

    std::string privacyPolicy;
    std::string rateus;
    std::string moregames;
    ObjectRef SettingPanel;
    ObjectRef RemoveAdsPanel;
    engine::Ref<engine::Slider> soundSlider;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Text> DiamondText;
    Objects GraphicsSelectedImg;
    ObjectRef coins, progress, freeCoins, setting, RateUs, MoreGames, play;
    ObjectRef sound, soundbar, music, musicbar, quality, low, med, high, FG, Back;
    ObjectRef BG, Header, Yes, No;
    // Desktop additions: the shared settings panel, the shop panel, the episode selection scene.
    ObjectRef FullSettingPanel;
    ObjectRef ShopPanel;
    std::string EpisodeScene = "EpisodeSelection";

    static void Describe(engine::Describer<MainMenuHandler>& d);

    void OnClickPlayBtn();
    void OnClickSetting();
    void OnClickBack();
    void onClickRateUs();
    void onClickMoreGames();
    void RemoveAds();
    void CloseRemoveADsPanel();
    void PlusSound();
    void MinusSound();
    void PlusMusic();
    void MinusMusic();
    void SelectQuality(int QualityNo);
    void GiveFreeCoins();
    void OpenMeuPanel();
    void OpenSettingPanel();
    void CloseSettingPanel();
    void OpenRemoveAdsPaanle();
    void initValues();

    void OpenFullSettings();
    void OpenShop();
    void OpenEpisodes();
    void Quit();

    // The diamond count in DiamondText (the rewarded-video reward calls it; nothing when the menu is
    // gone, so a late reward touches no destroyed text).
    static void ShowDiamonds();

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    // "Continue: episode E, checkpoint L" on the progress element: what play will start.
    void ShowProgress();
    void StepVolume(engine::Ref<engine::Slider>& slider, float& value, float delta, bool isMusic);

    inline static engine::Ref<MainMenuHandler> instance_;
};

}  // namespace game

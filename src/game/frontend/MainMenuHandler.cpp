/*
 * Drives the main menu. The first frame starts the music, pops the buttons in and fills the texts,
 * and from then on the screen reacts to its button handlers. Handlers that need the player's data
 * fetch it through the game manager and skip that part when it is missing. Panels open and close
 * through FrontendUi scale chains, and the two close methods leave their panel active until the
 * chain has finished. Volume and quality choices go straight into GameData and then on to the
 * sound manager or the gameplay handler.
 */
#include "game/frontend/MainMenuHandler.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Browser.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/PeerComponents.h"
#include "game/frontend/AdCalls.h"
#include "game/frontend/FrontendUi.h"
#include "game/state/GameManager.h"
#include "game/state/GameSounds.h"
#include "game/state/NumberFormat.h"
#include "game/state/SoundManager.h"

namespace game {

namespace {
// Null when there is no game manager or it holds no data, so callers test the result before use.
GameData* Data() {
    GameManager* gm = GameManager::instance();
    return gm && gm->GData ? gm->GData.get() : nullptr;
}
void Click() { GameSounds::Effect(&AudioClips::GenericButtonClip); }
}  // namespace

void MainMenuHandler::Describe(engine::Describer<MainMenuHandler>& d) {
    d.Field("privacyPolicy", &MainMenuHandler::privacyPolicy);
    // Two pairs of names differ only in case: rateus and moregames are the link strings, RateUs
    // and MoreGames the scene objects.
    d.Field("rateus", &MainMenuHandler::rateus);
    d.Field("moregames", &MainMenuHandler::moregames);
    d.Field("SettingPanel", &MainMenuHandler::SettingPanel);
    d.Field("RemoveAdsPanel", &MainMenuHandler::RemoveAdsPanel);
    d.Field("soundSlider", &MainMenuHandler::soundSlider);
    d.Field("musicSlider", &MainMenuHandler::musicSlider);
    d.Field("DiamondText", &MainMenuHandler::DiamondText);
    d.Field("GraphicsSelectedImg", &MainMenuHandler::GraphicsSelectedImg);
    d.Field("coins", &MainMenuHandler::coins);
    d.Field("progress", &MainMenuHandler::progress);
    d.Field("freeCoins", &MainMenuHandler::freeCoins);
    d.Field("setting", &MainMenuHandler::setting);
    d.Field("RateUs", &MainMenuHandler::RateUs);
    d.Field("MoreGames", &MainMenuHandler::MoreGames);
    d.Field("play", &MainMenuHandler::play);
    d.Field("sound", &MainMenuHandler::sound);
    d.Field("soundbar", &MainMenuHandler::soundbar);
    d.Field("music", &MainMenuHandler::music);
    d.Field("musicbar", &MainMenuHandler::musicbar);
    d.Field("quality", &MainMenuHandler::quality);
    d.Field("low", &MainMenuHandler::low);
    d.Field("med", &MainMenuHandler::med);
    d.Field("high", &MainMenuHandler::high);
    d.Field("FG", &MainMenuHandler::FG);
    d.Field("Back", &MainMenuHandler::Back);
    d.Field("BG", &MainMenuHandler::BG);
    d.Field("Header", &MainMenuHandler::Header);
    d.Field("Yes", &MainMenuHandler::Yes);
    d.Field("No", &MainMenuHandler::No);
    d.Field("FullSettingPanel", &MainMenuHandler::FullSettingPanel);
    d.Field("ShopPanel", &MainMenuHandler::ShopPanel);
    d.Field("EpisodeScene", &MainMenuHandler::EpisodeScene);
    d.Method("OnClickPlayBtn", &MainMenuHandler::OnClickPlayBtn);
    d.Method("OnClickSetting", &MainMenuHandler::OnClickSetting);
    d.Method("OnClickBack", &MainMenuHandler::OnClickBack);
    d.Method("onClickRateUs", &MainMenuHandler::onClickRateUs);
    d.Method("onClickMoreGames", &MainMenuHandler::onClickMoreGames);
    d.Method("RemoveAds", &MainMenuHandler::RemoveAds);
    d.Method("CloseRemoveADsPanel", &MainMenuHandler::CloseRemoveADsPanel);
    d.Method("PlusSound", &MainMenuHandler::PlusSound);
    d.Method("MinusSound", &MainMenuHandler::MinusSound);
    d.Method("PlusMusic", &MainMenuHandler::PlusMusic);
    d.Method("MinusMusic", &MainMenuHandler::MinusMusic);
    d.Method("SelectQuality", &MainMenuHandler::SelectQuality);
    d.Method("GiveFreeCoins", &MainMenuHandler::GiveFreeCoins);
    d.Method("OpenMeuPanel", &MainMenuHandler::OpenMeuPanel);
    d.Method("OpenSettingPanel", &MainMenuHandler::OpenSettingPanel);
    d.Method("CloseSettingPanel", &MainMenuHandler::CloseSettingPanel);
    d.Method("OpenRemoveAdsPaanle", &MainMenuHandler::OpenRemoveAdsPaanle);
    d.Method("initValues", &MainMenuHandler::initValues);
    d.Method("OpenFullSettings", &MainMenuHandler::OpenFullSettings);
    d.Method("OpenShop", &MainMenuHandler::OpenShop);
    d.Method("OpenEpisodes", &MainMenuHandler::OpenEpisodes);
    d.Method("Quit", &MainMenuHandler::Quit);
}

// The static ShowDiamonds finds the menu through this reference. A menu created later replaces the
// earlier one.
void MainMenuHandler::OnCreate() { instance_ = this; }

void MainMenuHandler::OnFirstFrame() {
    GameSounds::Music(&AudioClips::MainMenuClip);
    // The player may arrive from a paused game at time scale 0. The remove-ads panel animates on
    // scaled time and would stand still without this.
    engine::Time::SetTimeScale(1.0f);
    OpenMeuPanel();
    // The links in the game data replace those set in the scene. Without game data the scene's own
    // values stay.
    if (GameData* g = Data()) {
        rateus = g->RateUs;
        moregames = g->moreGames;
    }
    ShowDiamonds();
    ShowProgress();
    AdCalls::Call("LoadInterstitial");
    // The app-open ad needs game data that says ads are not removed, so missing data also means no
    // such ad.
    if (GameData* g = Data(); g && !g->RemoveAds) AdCalls::Call("ShowAppOpenAd");
    AdCalls::Call("showBannerAd");
    AdCalls::Call("ShowBigBannerAd");
}

// Being static, it goes through Instance() and can be called without knowing whether a menu
// exists. It does nothing when the menu, the data or the text is missing.
void MainMenuHandler::ShowDiamonds() {
    MainMenuHandler* menu = Instance();
    GameData* g = Data();
    if (!menu || !g) return;
    if (engine::Text* t = menu->DiamondText.Get()) t->SetText(NumberFormat::Shortest(g->Diamonds));
}

void MainMenuHandler::ShowProgress() {
    engine::SceneObject* o = progress.Get();
    engine::Text* t = o ? o->GetComponent<engine::Text>() : nullptr;
    const GameManager* gm = GameManager::instance();
    if (!t || !gm) return;
    // Both selections count from 0 and are shown from 1: EpisodeSelected 0 with LevelSelected 2
    // reads "Continue: episode 1, checkpoint 3".
    t->SetText(fmt::format("Continue: episode {}, checkpoint {}", gm->EpisodeSelected + 1, gm->LevelSelected + 1));
}

// ---------------------------------------------------------------------------------------------
// Buttons

void MainMenuHandler::OnClickPlayBtn() {
    GameSounds::Effect(&AudioClips::PlayButtonClick);
    // Only the scene change depends on the game manager. The ad calls below are made after the
    // change has been asked for.
    if (GameManager* gm = GameManager::instance()) gm->ChangeScene("Loading");
    if (GameData* g = Data(); g && g->MenuAd) AdCalls::Call("ShowTrevixInterstitialMediation");
    AdCalls::Call("HideBigBanner");
}

void MainMenuHandler::OnClickSetting() {
    Click();
    // The panel object is activated before its chain starts, so its parts can be seen while they
    // grow.
    FrontendUi::SetActive(SettingPanel, true);
    OpenSettingPanel();
    if (GameData* g = Data(); g && g->MenuAd) AdCalls::Call("ShowTrevixInterstitialMediation");
    AdCalls::Call("HideBigBanner");
}

void MainMenuHandler::OnClickBack() {
    Click();
    // The panel stays active here; the end of the closing chain hides it and brings the big banner
    // back.
    CloseSettingPanel();
}

void MainMenuHandler::onClickRateUs() {
    Click();
    engine::Browser::Open(rateus);
}

void MainMenuHandler::onClickMoreGames() {
    Click();
    engine::Browser::Open(moregames);
}

void MainMenuHandler::RemoveAds() {
    Click();
    FrontendUi::SetActive(RemoveAdsPanel, true);
    OpenRemoveAdsPaanle();
}

void MainMenuHandler::GiveFreeCoins() {
    Click();
    // The flag is set before the video is requested, so it is already in place however soon the
    // reward comes.
    if (GameManager* gm = GameManager::instance()) gm->AdforCoins = true;
    AdCalls::Call("ShowRewardedVideoMediation");
}

// ---------------------------------------------------------------------------------------------
// Volume and quality

void MainMenuHandler::StepVolume(engine::Ref<engine::Slider>& slider, float& value, float delta, bool isMusic) {
    // `value` refers to a field of GameData, so a step changes the player's data at once. This
    // method does not call FrontendUi::Save itself.
    Click();
    engine::Slider* s = slider.Get();
    // The end-of-range tests use what the slider shows, and fall back to the stored volume only
    // when there is no slider.
    const float shown = s ? s->Value() : value;
    // At the end of the range the slider is left alone and the stored volume is set to match it:
    // shown 1 with 0.97 stored, a plus step stores 1.
    if (delta > 0 && shown >= 1.0f) {
        value = 1.0f;
    } else if (delta < 0 && shown <= 0.0f) {
        value = 0.0f;
    } else {
        // The stored value stays a volume: a step from 0.95 stores 1, not 1.05.
        value = std::clamp(value + delta, 0.0f, 1.0f);
        // Set without notifying, because the new volume is already stored and is passed on below.
        // A plus step from 0.5 puts 0.6 in both places.
        if (s) s->SetValueWithoutNotify(value);
    }
    // Runs at the ends of the range too, so the sound manager gets the stored volume after each
    // step.
    if (SoundManager* sm = SoundManager::Instance()) {
        if (isMusic)
            sm->SetMusicVolume(value);
        else
            sm->SetEffectsVolume(value);
    }
}

void MainMenuHandler::PlusSound() {
    // The field itself is passed by reference, which is how the step reaches the game data.
    // Without data there is neither a step nor a click.
    if (GameData* g = Data()) StepVolume(soundSlider, g->Sound, kVolumeStep, false);
}
void MainMenuHandler::MinusSound() {
    if (GameData* g = Data()) StepVolume(soundSlider, g->Sound, -kVolumeStep, false);
}
void MainMenuHandler::PlusMusic() {
    if (GameData* g = Data()) StepVolume(musicSlider, g->Music, kVolumeStep, true);
}
void MainMenuHandler::MinusMusic() {
    if (GameData* g = Data()) StepVolume(musicSlider, g->Music, -kVolumeStep, true);
}

// QualityNo is both the level stored and the index of the mark shown in GraphicsSelectedImg, so
// the marks must be listed in level order.
void MainMenuHandler::SelectQuality(int QualityNo) {
    Click();
    GameData* g = Data();
    if (!g) return;
    g->QualityLevel = QualityNo;
    FrontendUi::ShowOnly(GraphicsSelectedImg, QualityNo);
    // The level is applied at once only inside the gameplay scene. Elsewhere it is just stored and
    // saved.
    if (engine::SceneManager::Current().ActiveSceneName() == "GamePlay")
        if (GamePlayHandler* h = GamePlayHandler::Instance()) h->GraphicSetting();
    FrontendUi::Save();
}

// OpenSettingPanel calls this at each opening, so values changed elsewhere, as in the full
// settings panel, show correctly here.
void MainMenuHandler::initValues() {
    GameData* g = Data();
    if (!g) return;
    // Without notifying: setting up the panel must not run the sliders' handlers.
    if (engine::Slider* s = soundSlider.Get()) s->SetValueWithoutNotify(g->Sound);
    if (engine::Slider* s = musicSlider.Get()) s->SetValueWithoutNotify(g->Music);
    FrontendUi::ShowOnly(GraphicsSelectedImg, g->QualityLevel);
}

// ---------------------------------------------------------------------------------------------
// Chains

void MainMenuHandler::OpenMeuPanel() {
    // The order of the list is the order of the chain. progress and MoreGames take no part in it.
    FrontendUi::ScaleChain({{coins}, {freeCoins, 2}, {RateUs}, {setting}, {play}}, {}, nullptr);
}

void MainMenuHandler::OpenSettingPanel() {
    // The values are filled in before the chain starts, so the controls do not appear with old
    // settings.
    initValues();
    FrontendUi::ScaleChain({{FG}, {sound}, {soundbar}, {music}, {musicbar}, {quality}, {low}, {med}, {high}, {Back}},
                           {}, nullptr);
}

void MainMenuHandler::CloseSettingPanel() {
    // The chain ends after this call has returned, and the menu may be gone by then. The
    // completion step therefore holds a reference it can test instead of a bare `this`.
    engine::Ref<MainMenuHandler> self(this);
    // The opening order backwards, down to scale 0.
    FrontendUi::ScaleChain({{Back}, {high}, {med}, {low}, {quality}, {musicbar}, {music}, {soundbar}, {sound}, {FG}},
                           {.to = 0.0f, .ease = engine::Ease::InBounce}, [self] {
                               // Hiding the panel any earlier would cut the closing animation off.
                               if (MainMenuHandler* m = self.Get()) FrontendUi::SetActive(m->SettingPanel, false);
                               // Undoes the HideBigBanner from OnClickSetting, and does so even
                               // when the menu itself is gone.
                               AdCalls::Call("ShowBigBannerAd");
                           });
}

void MainMenuHandler::OpenRemoveAdsPaanle() {
    // This chain asks for scaled time and no sounds, so it needs a time scale above 0, which
    // OnFirstFrame sets.
    FrontendUi::ScaleChain({{BG}, {Header}, {Yes}, {No}}, {.unscaled = false, .sounds = false}, nullptr);
}

void MainMenuHandler::CloseRemoveADsPanel() {
    engine::Ref<MainMenuHandler> self(this);
    // The same parts as the opening, backwards; the panel is deactivated once they have shrunk.
    FrontendUi::ScaleChain({{No}, {Yes}, {Header}, {BG}},
                           {.to = 0.0f, .ease = engine::Ease::InBounce, .unscaled = false, .sounds = false}, [self] {
                               if (MainMenuHandler* m = self.Get()) FrontendUi::SetActive(m->RemoveAdsPanel, false);
                           });
}

// ---------------------------------------------------------------------------------------------
// Desktop additions

void MainMenuHandler::OpenFullSettings() {
    Click();
    engine::SceneObject* panel = FullSettingPanel.Get();
    // Tested before anything is hidden, so without a full panel the small one stays open.
    if (!panel) return;
    // Hidden directly, without the closing chain, so no banner is asked for here.
    // SettingPanel::ClosedInScene takes care of that when the full panel closes.
    FrontendUi::SetActive(SettingPanel, false);
    panel->SetActive(true);
    // "SettingPanel" is the component's type name here, not the field of this class. The object is
    // made active before its method is called.
    PeerComponents::Call(panel, "SettingPanel", "OpenPanel");
}

void MainMenuHandler::OpenShop() {
    Click();
    engine::SceneObject* panel = ShopPanel.Get();
    if (!panel) return;
    panel->SetActive(true);
    // The shop is called by component and method name, so these strings must match the names it
    // goes by.
    PeerComponents::Call(panel, "ShopHandler", "OpenShopPanel");
    AdCalls::Call("HideBigBanner");
}

void MainMenuHandler::OpenEpisodes() {
    Click();
    if (GameManager* gm = GameManager::instance()) gm->ChangeScene(EpisodeScene);
}

void MainMenuHandler::Quit() {
    Click();
    // Saving comes first, since the quit request may end the program. The request is skipped when
    // no runtime exists.
    FrontendUi::Save();
    if (engine::Runtime::Exists()) engine::Runtime::Current().RequestQuit(0);
}

}  // namespace game

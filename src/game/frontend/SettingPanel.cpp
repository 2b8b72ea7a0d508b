/*
 * Runs the full settings panel, which the main menu and the gameplay scene both use. OpenPanel
 * fills the controls from GameData, turns the panel in and pops up one button; ClosePanel plays
 * this backwards, and ClosedInScene then restores whatever lay beneath. The control handlers write
 * into GameData as they run, while saving waits until the panel closes. A stored first-time key
 * decides which button an opening shows, and the first close sets it.
 */
#include "game/frontend/SettingPanel.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/Tweens.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/UImanager.h"
#include "game/frontend/AdCalls.h"
#include "game/frontend/FrontendUi.h"
#include "game/frontend/MainMenuHandler.h"
#include "game/state/DesktopSettings.h"
#include "game/state/GameManager.h"
#include "game/state/GameSounds.h"
#include "game/state/NumberFormat.h"
#include "game/state/SoundManager.h"

namespace game {

namespace {
GameData* Data() {
    GameManager* gm = GameManager::instance();
    return gm && gm->GData ? gm->GData.get() : nullptr;
}
bool InGameplay() { return engine::SceneManager::Current().ActiveSceneName() == "GamePlay"; }
// Outside the gameplay scene nothing is applied, and the choice simply stays in the game data.
void ApplyGraphics() {
    if (!InGameplay()) return;
    if (GamePlayHandler* h = GamePlayHandler::Instance()) h->GraphicSetting();
}
void SetText(const engine::Ref<engine::Text>& ref, std::string text) {
    if (engine::Text* t = ref.Get()) t->SetText(std::move(text));
}
// The setters pass the stored value as fallback, so a missing slider leaves the setting as it was.
float SliderValue(const engine::Ref<engine::Slider>& ref, float fallback) {
    const engine::Slider* s = ref.Get();
    return s ? s->Value() : fallback;
}
}  // namespace

void SettingPanel::Describe(engine::Describer<SettingPanel>& d) {
    d.Field("FG", &SettingPanel::FG);
    d.Field("RotPos", &SettingPanel::RotPos);
    d.Field("ClosePos", &SettingPanel::ClosePos);
    d.Field("BackBtn", &SettingPanel::BackBtn);
    d.Field("NextBtn", &SettingPanel::NextBtn);
    d.Field("HandImg", &SettingPanel::HandImg);
    d.Field("QualityBtns", &SettingPanel::QualityBtns);
    d.Field("MusicSlider", &SettingPanel::MusicSlider);
    d.Field("SoundSlider", &SettingPanel::SoundSlider);
    d.Field("ThreeDSoundSlider", &SettingPanel::ThreeDSoundSlider);
    d.Field("MouseSlider", &SettingPanel::MouseSlider);
    d.Field("Shadows", &SettingPanel::Shadows);
    d.Field("AmbientOcclusion", &SettingPanel::AmbientOcclusion);
    d.Field("MotionBlur", &SettingPanel::MotionBlur);
    d.Field("On", &SettingPanel::On);
    d.Field("Off", &SettingPanel::Off);
    d.Field("SoundTxt", &SettingPanel::SoundTxt);
    d.Field("MusicTxt", &SettingPanel::MusicTxt);
    d.Field("ThreeDTxt", &SettingPanel::ThreeDTxt);
    d.Field("MouseSensitivityTxt", &SettingPanel::MouseSensitivityTxt);
    d.Field("ShadowTxt", &SettingPanel::ShadowTxt);
    d.Field("AmbientTxt", &SettingPanel::AmbientTxt);
    d.Field("MotionBlurTxt", &SettingPanel::MotionBlurTxt);
    d.Method("OpenPanel", &SettingPanel::OpenPanel);
    d.Method("ClosePanel", &SettingPanel::ClosePanel);
    d.Method("SetMusic", &SettingPanel::SetMusic);
    d.Method("SetSounds", &SettingPanel::SetSounds);
    d.Method("SetThreeDSounds", &SettingPanel::SetThreeDSounds);
    d.Method("SetMouseSensitivity", &SettingPanel::SetMouseSensitivity);
    d.Method("Left", &SettingPanel::Left);
    d.Method("Right", &SettingPanel::Right);
    d.Method("SetShadow", &SettingPanel::SetShadow);
    d.Method("SetAmbientOcculusion", &SettingPanel::SetAmbientOcculusion);
    d.Method("SetMotionBlur", &SettingPanel::SetMotionBlur);
    d.Method("Init", &SettingPanel::Init);
    d.Method("SetQuality", &SettingPanel::SetQuality);
}

// Falls back to 3 levels when no buttons are assigned. The result is therefore at least 1, and
// Init can divide by it.
int SettingPanel::QualityCount() const {
    return QualityBtns.empty() ? 3 : static_cast<int>(QualityBtns.size());
}

// The picture and the label are each optional, and the switch shows its state on whichever is
// there.
void SettingPanel::ShowSwitch(engine::Image* image, engine::Text* label, bool on) const {
    if (image) image->SetSprite(on ? On : Off);
    if (label) label->SetText(on ? "ON" : "OFF");
}

// ---------------------------------------------------------------------------------------------
// Refresh

void SettingPanel::Init() {
    GameData* g = Data();
    if (!g) return;
    const int n = QualityCount();
    if (g->QualityLevel < 0 || g->QualityLevel >= n) {
        // Wraps a level from outside the range into it: with 3 levels, -1 becomes 2 and 4 becomes
        // 1. The inner n is added because % gives a negative result for a negative level.
        const int wrapped = ((g->QualityLevel % n) + n) % n;
        engine::Log::Warning(fmt::format("quality level {} is outside the {} levels; using {}", g->QualityLevel, n, wrapped));
        // Written back to the game data, so Left, Right and the graphics start from a valid level.
        g->QualityLevel = wrapped;
    }
    FrontendUi::ShowOnly(QualityBtns, g->QualityLevel);
    ShowSwitch(Shadows.Get(), ShadowTxt.Get(), g->Shadow);
    ShowSwitch(AmbientOcclusion.Get(), AmbientTxt.Get(), g->AmbientOcculusion);
    ShowSwitch(MotionBlur.Get(), MotionBlurTxt.Get(), g->MotionBlur);
    // Without notifying: the change handlers would store the slider's rounding and click.
    auto set = [](const SliderRef& ref, float v) {
        if (engine::Slider* s = ref.Get()) s->SetValueWithoutNotify(v);
    };
    set(MusicSlider, g->Music);
    // Volumes are stored from 0 to 1 and shown as percentages, so 0.5 is written as 50.
    SetText(MusicTxt, NumberFormat::Pattern0(g->Music * 100.0f));
    set(SoundSlider, g->Sound);
    SetText(SoundTxt, NumberFormat::Pattern0(g->Sound * 100.0f));
    set(ThreeDSoundSlider, g->ThreeDSound);
    SetText(ThreeDTxt, NumberFormat::Pattern0(g->ThreeDSound * 100.0f));
    set(MouseSlider, g->MouseSensitivity);
    // The sensitivity is shown as stored, without the factor of 100.
    SetText(MouseSensitivityTxt, NumberFormat::Pattern0(g->MouseSensitivity));
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void SettingPanel::OpenPanel() {
    // Cleared here as well as in ClosedInScene. A panel reopened before its close had finished
    // would otherwise ignore Back.
    closing_ = false;
    // Filled before the panel turns into view, so old values are not seen.
    Init();
    GameSounds::Effect(&AudioClips::PanelPopUp);
    engine::SceneObject* fg = FG.Get();
    // Without FG there is no rotation to wait for, and the buttons below are not popped up either.
    if (!fg) return;
    // The callbacks run after this method has returned, so they hold a reference and test it
    // before touching the panel.
    engine::Ref<SettingPanel> self(this);
    engine::Tweens::LocalRotate(fg->Transform(), RotPos, kRotateSeconds).OnComplete([self] {
        SettingPanel* p = self.Get();
        if (!p) return;
        // 0 until ClosePanel has run once. The first opening thus shows the Next button and then
        // the hand, and later ones show the Back button.
        const int first = engine::KeyValueStore::Current().GetInt(kFirstTimeKey, 0);
        engine::Log::Info(std::to_string(first));
        if (first != 0) {
            if (engine::SceneObject* b = p->BackBtn.Get())
                engine::Tweens::Scale(b->Transform(), 1.0f, kButtonSeconds).SetEase(engine::Ease::OutBounce);
            return;
        }
        if (engine::SceneObject* n = p->NextBtn.Get())
            engine::Tweens::Scale(n->Transform(), 1.0f, kButtonSeconds)
                .SetEase(engine::Ease::OutBounce)
                .OnComplete([self] {
                    // The hand waits for the Next button to reach full size.
                    if (SettingPanel* q = self.Get()) FrontendUi::SetActive(q->HandImg, true);
                });
    });
}

void SettingPanel::ClosePanel() {
    if (closing_) return;  // a second Back (mouse and Escape together) must not run the close twice
    // Stays set until ClosedInScene or a new OpenPanel clears it.
    closing_ = true;
    engine::Log::Info("Close Setting");
    // The hand and the Next button are put away whether or not this opening showed them, so no
    // check of the first-time key is needed.
    FrontendUi::SetActive(HandImg, false);
    if (engine::SceneObject* n = NextBtn.Get())
        engine::Tweens::Scale(n->Transform(), 0.0f, kButtonSeconds).SetEase(engine::Ease::InBounce);
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    engine::Ref<SettingPanel> self(this);
    // The second half of the close: turn the panel out, then finish in ClosedInScene. It is kept
    // as a callable because it runs either after the Back button has shrunk or at once.
    auto rotateOut = [self] {
        SettingPanel* p = self.Get();
        if (!p) return;
        GameSounds::Effect(&AudioClips::PanelPopUp);
        engine::SceneObject* fg = p->FG.Get();
        if (!fg) {
            // With nothing to rotate the close must still finish, or closing_ would stay set and
            // the screen beneath would not return.
            p->ClosedInScene();
            return;
        }
        engine::Tweens::LocalRotate(fg->Transform(), p->ClosePos, kRotateSeconds).OnComplete([self] {
            if (SettingPanel* q = self.Get()) q->ClosedInScene();
        });
    };
    // The Back button shrinks first and its completion starts the rotation. Without that button
    // the rotation starts directly.
    if (engine::SceneObject* b = BackBtn.Get())
        engine::Tweens::Scale(b->Transform(), 0.0f, kButtonSeconds).SetEase(engine::Ease::InBounce).OnComplete(rotateOut);
    else
        rotateOut();

    // From here on the code runs at once, not after the animation, so the settings are saved even
    // if a scene change cuts the close short.
    auto& store = engine::KeyValueStore::Current();
    if (store.GetInt(kFirstTimeKey, 0) == 0) {
        AdCalls::Call("LoadInterstitial");
        // Later openings now take the Back button branch in OpenPanel. It is set before the save
        // below.
        store.SetInt(kFirstTimeKey, 1);
    }
    FrontendUi::Save();
    // The desktop settings are saved by their own object, apart from the save above.
    if (DesktopSettings* desktop = DesktopSettings::Instance()) desktop->Save();
}

void SettingPanel::ClosedInScene() {
    closing_ = false;
    // The same panel serves two scenes. In the main menu it hands back to the menu, and elsewhere
    // it hands back to the pause panel.
    if (engine::SceneManager::Current().ActiveSceneName() == "MainMenu") {
        if (MainMenuHandler* m = MainMenuHandler::Instance()) {
            // The menu's small settings panel is hidden here, but its FG is made active so that it
            // is ready for the next opening.
            FrontendUi::SetActive(m->FG, true);
            FrontendUi::SetActive(m->SettingPanel, false);
        }
        engine::Log::Info("Close Setting");
        // Deactivated last among the panels, once the menu's own objects are set.
        Object().SetActive(false);
        GameData* g = Data();
        // The banners return unless the data says ads are removed; missing data counts as not
        // removed.
        if (!g || !g->RemoveAds) {
            AdCalls::Call("ShowBigBannerAd");
            AdCalls::Call("showBannerAd");
        }
        return;
    }
    engine::Log::Info("Close Setting");
    if (UImanager* ui = UImanager::Instance()) {
        // The pause panel takes the place of the settings panel, so the player returns to where
        // the settings were opened.
        FrontendUi::SetActive(ui->SettingPanel, false);
        FrontendUi::SetActive(ui->PausePanel, true);
    }
    Object().SetActive(false);
    AdCalls::Call("showBannerAd");
}

// ---------------------------------------------------------------------------------------------
// Sliders

void SettingPanel::SetMusic() {
    GameData* g = Data();
    if (!g) return;
    // The slider is the source here and the stored volume follows it. Init goes the other way,
    // which is why it sets the sliders without notifying.
    g->Music = SliderValue(MusicSlider, g->Music);
    if (SoundManager* s = SoundManager::Instance()) s->SetMusicVolume(g->Music);
    SetText(MusicTxt, NumberFormat::Pattern0(g->Music * 100.0f));
}

void SettingPanel::SetSounds() {
    GameData* g = Data();
    if (!g) return;
    g->Sound = SliderValue(SoundSlider, g->Sound);
    // Uses the value just stored, so the sound manager, the game data and the text agree.
    if (SoundManager* s = SoundManager::Instance()) s->SetEffectsVolume(g->Sound);
    SetText(SoundTxt, NumberFormat::Pattern0(g->Sound * 100.0f));
}

void SettingPanel::SetThreeDSounds() {
    GameData* g = Data();
    if (!g) return;
    // Unlike the other two volumes, this one is stored and shown but not handed to the sound
    // manager here.
    g->ThreeDSound = SliderValue(ThreeDSoundSlider, g->ThreeDSound);
    SetText(ThreeDTxt, NumberFormat::Pattern0(g->ThreeDSound * 100.0f));
}

void SettingPanel::SetMouseSensitivity() {
    GameData* g = Data();
    if (!g) return;
    g->MouseSensitivity = SliderValue(MouseSlider, g->MouseSensitivity);
    SetText(MouseSensitivityTxt, NumberFormat::Shortest(g->MouseSensitivity));
    // A click sounds at each change, which would also be heard on opening if Init notified the
    // slider.
    GameSounds::Effect(&AudioClips::GenericButtonClip);
}

// ---------------------------------------------------------------------------------------------
// Quality and effects

void SettingPanel::Left() {
    GameData* g = Data();
    if (!g) return;
    // Steps down and wraps below 0: with 3 levels, 0 goes to 2. The level is stored first because
    // SetQuality reads it from the game data.
    g->QualityLevel = g->QualityLevel - 1 < 0 ? QualityCount() - 1 : g->QualityLevel - 1;
    SetQuality();
    GameSounds::Effect(&AudioClips::GenericButtonClip);
}

void SettingPanel::Right() {
    GameData* g = Data();
    if (!g) return;
    // Steps up and wraps at the count: with 3 levels, 2 goes to 0.
    g->QualityLevel = g->QualityLevel + 1 >= QualityCount() ? 0 : g->QualityLevel + 1;
    SetQuality();
    GameSounds::Effect(&AudioClips::GenericButtonClip);
}

// Takes no level of its own: it shows and applies whatever the game data holds, so callers must
// store the level beforehand.
void SettingPanel::SetQuality() {
    GameSounds::Effect(&AudioClips::ButtonAppear);
    if (GameData* g = Data()) FrontendUi::ShowOnly(QualityBtns, g->QualityLevel);
    ApplyGraphics();
}

void SettingPanel::FlipEffect(bool& setting, engine::Image* image, engine::Text* label) {
    // `setting` refers to a field of GameData, so the flip changes the player's data directly. It
    // comes first because the switch and the graphics must both work from the new state.
    setting = !setting;
    ShowSwitch(image, label, setting);
    ApplyGraphics();
    GameSounds::Effect(&AudioClips::GenericButtonClip);
}

void SettingPanel::SetShadow() {
    // The three switches differ only in the field and the widgets they pass on. Without game data
    // they do nothing and make no sound.
    if (GameData* g = Data()) FlipEffect(g->Shadow, Shadows.Get(), ShadowTxt.Get());
}
void SettingPanel::SetAmbientOcculusion() {
    if (GameData* g = Data()) FlipEffect(g->AmbientOcculusion, AmbientOcclusion.Get(), AmbientTxt.Get());
}
void SettingPanel::SetMotionBlur() {
    if (GameData* g = Data()) FlipEffect(g->MotionBlur, MotionBlur.Get(), MotionBlurTxt.Get());
}

}  // namespace game

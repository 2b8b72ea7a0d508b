/*
 * Shows and hides the gameplay interface for other components, and turns the player controls and
 * the clock off and on to match. Plain calls act at once; whatever ends by itself (alert, save
 * marker, guns inventory, pickup info, end of episode) is a routine that waits in scaled time, so
 * it stands still while a panel has stopped time. References may be empty: the helpers skip them,
 * and OnCreate reports a chosen set of them in one message. The end of an episode arrives through
 * two static events, waits, opens its panel and then saves.
 */
#include "game/episode/UImanager.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/PeerComponents.h"
#include "game/state/GameManager.h"
#include "game/state/GameSounds.h"
#include "game/state/SaveData.h"

namespace game {

namespace {
// An empty reference is skipped, so a scene that lacks a panel still gets the rest of the
// operation.
void SetActive(const engine::Ref<engine::SceneObject>& ref, bool active) {
    if (engine::SceneObject* o = ref.Get()) o->SetActive(active);
}
// Objects[i] active iff i == index (none when index matches no entry).
void ShowOnly(const UImanager::Objects& objects, int index) {
    // With four objects and index 2, only objects[2] ends up on; index -1 turns all four off.
    for (size_t i = 0; i < objects.size(); ++i) SetActive(objects[i], static_cast<int>(i) == index);
}
void Controls(bool on) {
    if (GamePlayHandler* g = GamePlayHandler::Instance()) g->SetControls(on);
}
void BlurOff() {
    if (GamePlayHandler* g = GamePlayHandler::Instance()) g->BlurOff();
}
// Without a SaveData the caller simply goes on, and the log is the only sign that nothing was
// written.
void Save() {
    if (SaveData* s = SaveData::Instance())
        s->SaveDataLocally();
    else
        engine::Log::Error("UImanager: no SaveData; the game was not saved");
}
engine::Text* TextOn(const engine::Ref<engine::SceneObject>& ref) {
    engine::SceneObject* o = ref.Get();
    return o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
}
}  // namespace

// The static local is built on the first call, so listeners can be added regardless of
// initialization order, and every scene shares this one event.
engine::Event<>& UImanager::EpisodeCompleteEvent() {
    static engine::Event<> event;
    return event;
}

engine::Event<>& UImanager::LevelFailedEvent() {
    static engine::Event<> event;
    return event;
}

// The strings are the members' outside names, apart from the C++ identifiers. Renaming a member
// here leaves its string alone; changing a string breaks whatever refers to the member by that
// name.
void UImanager::Describe(engine::Describer<UImanager>& d) {
    d.Field("ReloadBtn", &UImanager::ReloadBtn);
    d.Field("ChangeWeaponBtn", &UImanager::ChangeWeaponBtn);
    d.Field("InteractBtn", &UImanager::InteractBtn);
    d.Field("LockNumPadPanel", &UImanager::LockNumPadPanel);
    d.Field("JournalPanel", &UImanager::JournalPanel);
    d.Field("JournalinventoryPanel", &UImanager::JournalinventoryPanel);
    d.Field("FusePanel", &UImanager::FusePanel);
    d.Field("PausePanel", &UImanager::PausePanel);
    d.Field("SettingPanel", &UImanager::SettingPanel);
    d.Field("EpisodeCompletePanel", &UImanager::EpisodeCompletePanel);
    d.Field("LevelFailedPanel", &UImanager::LevelFailedPanel);
    d.Field("WeaponUpgradePanel", &UImanager::WeaponUpgradePanel);
    d.Field("SniperScopePanel", &UImanager::SniperScopePanel);
    d.Field("FadePanel", &UImanager::FadePanel);
    d.Field("CinematicPanel", &UImanager::CinematicPanel);
    d.Field("alertImg", &UImanager::alertImg);
    d.Field("ShopPanel", &UImanager::ShopPanel);
    d.Field("GunsFG", &UImanager::GunsFG);
    d.Field("inventryOpen", &UImanager::inventryOpen);
    d.Field("Gunbtns", &UImanager::Gunbtns);
    d.Field("GunsEmptySlots", &UImanager::GunsEmptySlots);
    d.Field("MedicBox", &UImanager::MedicBox);
    d.Field("ConfirmBtn", &UImanager::ConfirmBtn);
    d.Field("LeaveBtn", &UImanager::LeaveBtn);
    d.Field("Numpadplus", &UImanager::Numpadplus);
    d.Field("Numpadminus", &UImanager::Numpadminus);
    d.Field("LockTxt", &UImanager::LockTxt);
    d.Field("LockDigitTxt", &UImanager::LockDigitTxt);
    d.Field("PickedAmmosInfoGg", &UImanager::PickedAmmosInfoGg);
    d.Field("AmmosImg", &UImanager::AmmosImg);
    d.Field("DiamondImg", &UImanager::DiamondImg);
    d.Field("currentAmmosType", &UImanager::currentAmmosType);
    d.Field("MediPack", &UImanager::MediPack);
    d.Field("NumberofAmmos", &UImanager::NumberofAmmos);
    d.Field("NameofAmmo", &UImanager::NameofAmmo);
    d.Field("CurrentEquipeWeapon", &UImanager::CurrentEquipeWeapon);
    d.Field("FullAmmos", &UImanager::FullAmmos);
    d.Field("AmmosInClip", &UImanager::AmmosInClip);
    d.Field("HealthBar", &UImanager::HealthBar);
    d.Field("KeyPanel", &UImanager::KeyPanel);
    d.Field("Keys", &UImanager::Keys);
    d.Field("PickedGunPanel", &UImanager::PickedGunPanel);
    d.Field("PickedGun", &UImanager::PickedGun);
    d.Field("ZoomInBtn", &UImanager::ZoomInBtn);
    d.Field("ZoomOutBtn", &UImanager::ZoomOutBtn);
    d.Field("ZoomTxt", &UImanager::ZoomTxt);
    d.Field("AutoSaveObject", &UImanager::AutoSaveObject);
    // The two events, for scene bindings and scripts: fire them.
    d.Action("EpisodeCompleteEvent", [](UImanager&) { EpisodeCompleteEvent().Invoke(); });
    // The manager argument goes unused because the event is static: firing it through one manager
    // reaches all listeners.
    d.Action("LevelFailedEvent", [](UImanager&) { LevelFailedEvent().Invoke(); });
    d.Method("alertmsg", &UImanager::alertmsg);
    d.Method("ShowAlert", &UImanager::ShowAlert);
    d.Method("SaveCurrentGameStats", &UImanager::SaveCurrentGameStats);
    d.Method("SaveGame", &UImanager::SaveGame);
    d.Method("ShowPickedKey", &UImanager::ShowPickedKey);
    d.Method("CloseKeyPanel", &UImanager::CloseKeyPanel);
    d.Method("ShowPickedGun", &UImanager::ShowPickedGun);
    d.Method("ClosePickedGunPanel", &UImanager::ClosePickedGunPanel);
    d.Method("Showfuse", &UImanager::Showfuse);
    d.Method("CloseFusePanel", &UImanager::CloseFusePanel);
    d.Method("OpenJournal", &UImanager::OpenJournal);
    d.Method("CloseJournal", &UImanager::CloseJournal);
    d.Method("OpenlJournalInventory", &UImanager::OpenlJournalInventory);
    d.Method("CloseJournalInventory", &UImanager::CloseJournalInventory);
    d.Method("OpenWeaponUpgradePanel", &UImanager::OpenWeaponUpgradePanel);
    d.Method("ChangeWeaponSprite", &UImanager::ChangeWeaponSprite);
    d.Method("OpenGuns", &UImanager::OpenGuns);
    d.Method("closeGuns", &UImanager::closeGuns);
    d.Method("ShowPickedAmmoInfo", &UImanager::ShowPickedAmmoInfo);
    d.Method("ShowAmmosInfo", &UImanager::ShowAmmosInfo);
    d.Method("PauseGame", &UImanager::PauseGame);
    d.Method("ResumeGame", &UImanager::ResumeGame);
    d.Method("SettingsButtonClick", &UImanager::SettingsButtonClick);
    d.Method("Home", &UImanager::Home);
    d.Method("RestartEpisode", &UImanager::RestartEpisode);
    d.Method("Next", &UImanager::Next);
    d.Method("DelayInEpisodeComplete", &UImanager::DelayInEpisodeComplete);
    d.Method("DelayInFailed", &UImanager::DelayInFailed);
    d.Method("EpisodeComplete", &UImanager::EpisodeComplete);
    d.Method("LevelFailed", &UImanager::LevelFailed);
    d.Method("OpenShopPanel", &UImanager::OpenShopPanel);
}

// Takes over Instance() from any manager created before, then links both events to the delayed end
// flow, so firing an event does not open a panel directly. The check that follows only reports; an
// empty reference does not stop the manager from working.
void UImanager::OnCreate() {
    instance_ = this;
    // Owned by this component: a later scene never calls into a destroyed manager.
    EpisodeCompleteEvent().Add(this, [this] { DelayInEpisodeComplete(); });
    LevelFailedEvent().Add(this, [this] { DelayInFailed(); });
    std::string missing;
    auto need = [&](const ObjectRef& r, const char* name) {
        // Names are joined with commas, for example "alertImg, KeyPanel", so a badly filled scene
        // gives one log entry instead of twelve.
        if (!r) missing += std::string(missing.empty() ? "" : ", ") + name;
    };
    need(alertImg, "alertImg");
    need(AutoSaveObject, "AutoSaveObject");
    need(EpisodeCompletePanel, "EpisodeCompletePanel");
    need(LevelFailedPanel, "LevelFailedPanel");
    need(PausePanel, "PausePanel");
    need(GunsFG, "GunsFG");
    need(PickedAmmosInfoGg, "PickedAmmosInfoGg");
    need(KeyPanel, "KeyPanel");
    need(PickedGunPanel, "PickedGunPanel");
    need(FusePanel, "FusePanel");
    need(FadePanel, "FadePanel");
    need(CinematicPanel, "CinematicPanel");
    if (!missing.empty())
        engine::Log::Error(fmt::format("UImanager on '{}': content sets no {}", Object().Path(), missing));
}

// ---------------------------------------------------------------------------------------------
// Alerts and saving

void UImanager::alertmsg(std::string msg) {
    ShowAlert(std::move(msg));
}
void UImanager::ShowAlert(std::string txt) {
    StartRoutine(AlertRoutine(std::move(txt)));
}

engine::Routine UImanager::AlertRoutine(std::string txt) {
    // Alerts are not queued: a later one overwrites the text and the earlier one's end hides it.
    if (engine::SceneObject* banner = alertImg.Get()) {
        banner->SetActive(true);
        if (engine::Text* t = TextOn(alertImg)) t->SetText(txt);
        engine::Tweens::Scale(banner->Transform(), 1.1f, 1.0f);
    }
    // With alerts at seconds 0 and 1, the first wait ends at second 2 and hides the second alert
    // after one second on screen; the second routine's own end at 3 finds the banner already off.
    co_await engine::Wait(kAlertSeconds);
    // The reference is read again, since the banner may have been destroyed while the routine
    // waited.
    if (engine::SceneObject* banner = alertImg.Get()) {
        banner->SetActive(false);
        if (engine::Text* t = TextOn(alertImg)) t->SetText("");
        engine::Tweens::Scale(banner->Transform(), 0.5f, 0.1f);
    }
}

void UImanager::SaveCurrentGameStats() {
    SaveGame();
}
void UImanager::SaveGame() {
    StartRoutine(SaveRoutine());
}

engine::Routine UImanager::SaveRoutine() {
    SetActive(AutoSaveObject, true);
    // The save is made before the wait, so the three seconds only keep the marker visible and do
    // not delay the writing.
    Save();
    co_await engine::Wait(kAutoSaveSeconds);
    SetActive(AutoSaveObject, false);
}

// ---------------------------------------------------------------------------------------------
// Pickup panels

void UImanager::OpenTakeover(const ObjectRef& panel, bool stopTime) {
    Controls(false);
    SetActive(panel, true);
    // When stopTime is false the current scale is left alone; it is not set to 1.
    if (stopTime) engine::Time::SetTimeScale(0.0f);
}

// Shared by the key, gun and fuse panels. It sets the scale to 1 rather than to a remembered
// value, so it needs no state from the call that opened the panel.
void UImanager::ClosePickup(const ObjectRef& panel) {
    engine::Time::SetTimeScale(1.0f);
    SetActive(panel, false);
    Controls(true);
    BlurOff();
}

void UImanager::ShowPickedKey(int KeyNo) {
    Controls(false);
    SetActive(KeyPanel, true);
    // A KeyNo without an entry in Keys still opens the panel and stops time, with no key shown;
    // CloseKeyPanel is needed either way to start the game again.
    ShowOnly(Keys, KeyNo);
    engine::Time::SetTimeScale(0.0f);
}
void UImanager::CloseKeyPanel() {
    ClosePickup(KeyPanel);
}

void UImanager::ShowPickedGun(int GunNo) {
    Controls(false);
    SetActive(PickedGunPanel, true);
    // WeaponUnlockHandler passes its WeaponId here, so PickedGun has to keep the same order as
    // GData.WeaponUnlock.
    ShowOnly(PickedGun, GunNo);
    engine::Time::SetTimeScale(0.0f);
}
void UImanager::ClosePickedGunPanel() {
    ClosePickup(PickedGunPanel);
}

void UImanager::Showfuse() {
    OpenTakeover(FusePanel, true);
}
void UImanager::CloseFusePanel() {
    ClosePickup(FusePanel);
}

void UImanager::OpenJournal() {
    SetActive(JournalPanel, true);
    Controls(false);  // time keeps running
}
void UImanager::CloseJournal() {
    SetActive(JournalPanel, false);
    Controls(true);
}

void UImanager::OpenlJournalInventory() {
    OpenTakeover(JournalinventoryPanel, true);
}
void UImanager::CloseJournalInventory() {
    // The handler is called while its panel is still on, before the next step takes the panel off
    // the screen.
    PeerComponents::Call(JournalinventoryPanel.Get(), "JournalInventoryHandler", "CloseJournalInventory");
    SetActive(JournalinventoryPanel, false);
    Controls(true);
    engine::Time::SetTimeScale(1.0f);
}

// There is no matching close in this class: WeaponUpgrade::ClosePanel gives the controls back and
// hides the panel once its closing turn ends. Time keeps running throughout.
void UImanager::OpenWeaponUpgradePanel() {
    OpenTakeover(WeaponUpgradePanel, false);
    PeerComponents::Call(WeaponUpgradePanel.Get(), "WeaponUpgrade", "OpenPanel");
}

void UImanager::ChangeWeaponSprite(int WeaponNo) {
    ShowOnly(CurrentEquipeWeapon, WeaponNo);
}

// ---------------------------------------------------------------------------------------------
// Guns inventory

void UImanager::OpenGuns() {
    // The same call opens and closes the inventory, and the flag decides which. It is flipped
    // first, so the code below reads the state being entered.
    inventryOpen = !inventryOpen;
    GameSounds::Effect(&AudioClips::PanelPopUp);
    if (!inventryOpen) {
        SetActive(GunsFG, false);
        // The countdown must not outlive a manual close: CloseGunsRoutine flips inventryOpen, so a
        // leftover one would mark the hidden inventory as open and make the next press close it.
        StopRoutine(closeGuns_);
        closeGuns_ = {};
        return;
    }
    SetActive(GunsFG, true);
    GameManager* gm = GameManager::instance();
    // With no GameManager or no GData this is null, and each button is then logged and skipped
    // just like an index past the end of the table.
    const std::vector<int>* unlock = gm && gm->GData ? &gm->GData->WeaponUnlock : nullptr;
    for (size_t i = 0; i < Gunbtns.size(); ++i) {
        if (!unlock || i >= unlock->size()) {
            engine::Log::Error(
                fmt::format("UImanager: gun button {} has no entry in GData.WeaponUnlock; left as it is", i));
            continue;
        }
        // Only the value 1 counts as owned. A button and its empty slot get opposite states, so
        // one of the pair shows; GunsEmptySlots may be the shorter list.
        const bool owned = (*unlock)[i] == 1;
        SetActive(Gunbtns[i], owned);
        if (i < GunsEmptySlots.size()) SetActive(GunsEmptySlots[i], !owned);
    }
    closeGuns();
}

// Restarts the eight-second countdown. The earlier one is stopped first because two of them would
// flip inventryOpen twice and leave it where it began.
void UImanager::closeGuns() {
    StopRoutine(closeGuns_);
    closeGuns_ = StartRoutine(CloseGunsRoutine());
}

engine::Routine UImanager::CloseGunsRoutine() {
    co_await engine::Wait(kGunsAutoClose);
    SetActive(GunsFG, false);
    GameSounds::Effect(&AudioClips::PanelPopUp);
    inventryOpen = !inventryOpen;
    // The routine is about to end, so its handle is dropped and a later StopRoutine gets an empty
    // one.
    closeGuns_ = {};
}

// ---------------------------------------------------------------------------------------------
// Pickup info strip

void UImanager::ShowPickedAmmoInfo() {
    ShowAmmosInfo();
}
void UImanager::ShowAmmosInfo() {
    StartRoutine(AmmosInfoRoutine());
}

// GamePlayHandler::GetDiamond selects the picture: when set, the diamond replaces the ammunition
// image for two seconds. The flag stays set through the wait, because the second half reads it to
// know that the images have to be swapped back.
engine::Routine UImanager::AmmosInfoRoutine() {
    SetActive(PickedAmmosInfoGg, true);
    if (GamePlayHandler* g = GamePlayHandler::Instance(); g && g->GetDiamond) {
        if (auto* img = AmmosImg.Get()) img->Object().SetActive(false);
        SetActive(DiamondImg, true);
    }
    co_await engine::Wait(kPickupInfoSeconds);
    SetActive(PickedAmmosInfoGg, false);
    if (GamePlayHandler* g = GamePlayHandler::Instance(); g && g->GetDiamond) {
        // Cleared here, so the next pickup shows the ammunition image unless the flag is set
        // again.
        g->GetDiamond = false;
        if (auto* img = AmmosImg.Get()) img->Object().SetActive(true);
        SetActive(DiamondImg, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Pause and leaving

void UImanager::PauseGame() {
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    Controls(false);
    if (GamePlayHandler* g = GamePlayHandler::Instance())
        if (auto* b = g->BlurMode.Get()) b->Object().SetActive(true);
    SetActive(PausePanel, true);
    PeerComponents::Call(PausePanel.Get(), "PausePanelHandler", "OpenPanel");
    engine::Time::SetTimeScale(0.0f);
}

void UImanager::ResumeGame() {
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    // When the handler takes the call, it owns the rest of the closing, including controls and
    // time, so nothing more is done here and the scale is still 0 on return.
    if (PeerComponents::Call(PausePanel.Get(), "PausePanelHandler", "ClosePanel")) return;
    // No pause-panel handler in this scene: close at once, as its animation's end would.
    SetActive(PausePanel, false);
    Controls(true);
    BlurOff();
    engine::Time::SetTimeScale(1.0f);
}

void UImanager::SettingsButtonClick() {
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    SetActive(SettingPanel, true);
    // Only the panels are exchanged. Controls and time stay as PauseGame left them, so the game
    // remains stopped behind the settings.
    SetActive(PausePanel, false);
    PeerComponents::Call(SettingPanel.Get(), "SettingPanel", "OpenPanel");
    PeerComponents::Call(PeerComponents::Find("MonetizationManager"), "HideBannerAd");
}

void UImanager::Home() {
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    if (GameManager* gm = GameManager::instance()) gm->ChangeScene("MainMenu");
}

void UImanager::RestartEpisode() {
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    // The selected episode and level are left as they are, unlike in Next, so loading starts from
    // the same selection.
    if (GameManager* gm = GameManager::instance()) gm->ChangeScene("Loading");
}

void UImanager::Next() {
    GameManager* gm = GameManager::instance();
    if (!gm) return;
    gm->LevelSelected = 0;
    // Capped at the last episode: from kLastEpisode the sum is one too high and min brings it
    // back, so that episode is loaded again.
    gm->EpisodeSelected = std::min(gm->EpisodeSelected + 1, GameManager::kLastEpisode);
    gm->ChangeScene("Loading");
}

void UImanager::OpenShopPanel() {
    SetActive(ShopPanel, true);
    PeerComponents::Call(ShopPanel.Get(), "ShopHandler", "OpenShopPanel");
}

// ---------------------------------------------------------------------------------------------
// End of the episode

void UImanager::DelayInEpisodeComplete() {
    // Entering the end point again must not count, save or ask for an ad a second time.
    if (completing_) return;
    // Nothing sets this back; the next completion is counted by the manager of a newly loaded
    // scene.
    completing_ = true;
    StartRoutine(EndRoutine(true));
}
void UImanager::DelayInFailed() {
    StartRoutine(EndRoutine(false));
}

// Controls go off before the wait, so the player cannot act during the 2.5 seconds between the end
// and its panel.
engine::Routine UImanager::EndRoutine(bool completed) {
    Controls(false);
    co_await engine::Wait(kEndDelay);
    if (completed)
        EpisodeComplete();
    else
        LevelFailed();
}

// EpisodeSelected is compared with the number completed: with 2 selected and 2 completed the count
// becomes 3, while with 1 selected and 3 completed it stays 3. Without a GameManager or GData the
// panel still opens and the save is still requested.
void UImanager::EpisodeComplete() {
    SetActive(EpisodeCompletePanel, true);
    PeerComponents::Call(EpisodeCompletePanel.Get(), "EpisodePanelHandler", "OpenPanel");
    GameManager* gm = GameManager::instance();
    if (gm && gm->GData) {
        // Replaying an earlier episode unlocks nothing.
        if (gm->EpisodeSelected >= gm->GData->EpisodeCompleted) gm->GData->EpisodeCompleted += 1;
        gm->LevelSelected = 0;
    }
    // Saved after the counters change, so the new progress is part of what is written.
    Save();
}

// Failure leaves the episode counters alone; it opens the panel and saves what has been gathered
// so far.
void UImanager::LevelFailed() {
    SetActive(LevelFailedPanel, true);
    PeerComponents::Call(LevelFailedPanel.Get(), "LevelFailedPanel", "OpenPanel");
    Save();
}

}  // namespace game

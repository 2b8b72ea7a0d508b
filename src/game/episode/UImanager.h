#pragma once
// The owner of the gameplay canvas: references to every panel, button and text of the gameplay
// interface, and the operations gameplay components call to show something (alerts, the auto-save
// marker, pickup panels, the guns inventory, pause, completion and failure). Reached through
// Instance(). Panels that take over the screen turn the player controls off; the pickup panels, the
// journal inventory and pause stop time, and their close operations start it again.
//
// EpisodeCompleteEvent and LevelFailedEvent are the only way into the completion and failure flow.
// They outlive the scene; each UImanager listens while it lives (its listeners go with it).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class UImanager : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;
    using Objects = std::vector<ObjectRef>;

    static constexpr float kAlertSeconds = 2.0f;       // scaled time
    static constexpr float kAutoSaveSeconds = 3.0f;    // scaled time
    static constexpr float kGunsAutoClose = 8.0f;      // scaled time
    static constexpr float kPickupInfoSeconds = 2.0f;  // scaled time
    static constexpr float kEndDelay = 2.5f;           // scaled time, before the completion or failure panel

    static UImanager* Instance() { return instance_.Get(); }
    static engine::Event<>& EpisodeCompleteEvent();
    static engine::Event<>& LevelFailedEvent();

    ObjectRef ReloadBtn;
    ObjectRef ChangeWeaponBtn;
    ObjectRef InteractBtn;
    ObjectRef LockNumPadPanel;
    ObjectRef JournalPanel;
    ObjectRef JournalinventoryPanel;
    ObjectRef FusePanel;
    ObjectRef PausePanel;
    ObjectRef SettingPanel;
    ObjectRef EpisodeCompletePanel;
    ObjectRef LevelFailedPanel;
    ObjectRef WeaponUpgradePanel;
    ObjectRef SniperScopePanel;
    ObjectRef FadePanel;  // with an image
    ObjectRef CinematicPanel;
    ObjectRef alertImg;  // with a text
    ObjectRef ShopPanel;
    ObjectRef GunsFG;
    bool inventryOpen = false;
    Objects Gunbtns;         // by weapon slot
    Objects GunsEmptySlots;  // by weapon slot
    engine::Ref<engine::Text> MedicBox;
    ObjectRef ConfirmBtn;
    ObjectRef LeaveBtn;
    Objects Numpadplus;  // one per dial
    Objects Numpadminus;
    std::vector<engine::Ref<engine::Text>> LockTxt;  // three dials
    std::vector<engine::Ref<engine::Text>> LockDigitTxt;
    ObjectRef PickedAmmosInfoGg;
    engine::Ref<engine::Image> AmmosImg;
    ObjectRef DiamondImg;
    std::vector<std::string> currentAmmosType;  // sprite names by weapon slot
    std::string MediPack;                       // sprite name
    engine::Ref<engine::Text> NumberofAmmos;
    engine::Ref<engine::Text> NameofAmmo;
    Objects CurrentEquipeWeapon;  // by weapon slot
    engine::Ref<engine::Text> FullAmmos;
    engine::Ref<engine::Text> AmmosInClip;
    engine::Ref<engine::Image> HealthBar;
    ObjectRef KeyPanel;
    Objects Keys;  // by key number
    ObjectRef PickedGunPanel;
    Objects PickedGun;  // by weapon slot
    ObjectRef ZoomInBtn;
    ObjectRef ZoomOutBtn;
    engine::Ref<engine::Text> ZoomTxt;
    ObjectRef AutoSaveObject;

    static void Describe(engine::Describer<UImanager>& d);

    void alertmsg(std::string msg);
    void ShowAlert(std::string txt);
    void SaveCurrentGameStats();
    void SaveGame();
    void ShowPickedKey(int KeyNo);
    void CloseKeyPanel();
    void ShowPickedGun(int GunNo);
    void ClosePickedGunPanel();
    void Showfuse();
    void CloseFusePanel();
    void OpenJournal();
    void CloseJournal();
    void OpenlJournalInventory();
    void CloseJournalInventory();
    void OpenWeaponUpgradePanel();
    void ChangeWeaponSprite(int WeaponNo);
    void OpenGuns();
    void closeGuns();
    void ShowPickedAmmoInfo();
    void ShowAmmosInfo();
    void PauseGame();
    void ResumeGame();
    void SettingsButtonClick();
    void Home();
    void RestartEpisode();
    void Next();
    void DelayInEpisodeComplete();
    void DelayInFailed();
    void EpisodeComplete();
    void LevelFailed();
    void OpenShopPanel();

    void OnCreate() override;

private:
    engine::Routine AlertRoutine(std::string txt);
    engine::Routine SaveRoutine();
    engine::Routine CloseGunsRoutine();
    engine::Routine AmmosInfoRoutine();
    engine::Routine EndRoutine(bool completed);
    // Opens a panel that takes over the screen: controls off, panel on, time stopped when asked.
    void OpenTakeover(const ObjectRef& panel, bool stopTime);
    // Closes a pickup panel: time runs, panel off, controls on, blur off.
    void ClosePickup(const ObjectRef& panel);

    engine::RoutineHandle closeGuns_;
    bool completing_ = false;  // the completion flow has begun: a second end-point entry changes nothing
    inline static engine::Ref<UImanager> instance_;
};

}  // namespace game

#pragma once
// The player's interaction hub. Every frame it casts a short ray (2.5 units) from the main camera;
// a hit on an object whose tag names an interactable kind is remembered, its kind becomes itemtag
// and the interact button shows. Interact() hands the remembered object to the handler of its kind
// (found by type name on that object; a missing handler skips the branch). Level triggers ("LT")
// advance and save the checkpoint, the end point ("EndPoint") completes the episode. It also carries
// the movement and state flags the weapons, crosshair, health and enemies read and write.
#include <array>
#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "game/player/FirstPersonController.h"

namespace game {

class PlayerManager : public engine::Component {
public:
    enum class CurrentTag : int32_t {
        Key = 0,
        Weapon = 1,
        Door = 2,
        ammos = 3,
        chest = 4,
        MedicBox = 5,
        Journal = 6,
        Fuse = 7,
        FuseBox = 8,
        Lever = 9,
        shop = 10,
        Diamond = 11,
        Cat = 12,
        None = 13,
    };
    static constexpr float kRayLength = 2.5f;  // world units
    static const char* TagName(CurrentTag tag);

    engine::Ref<engine::Camera> mainCam;    // taken on the first frame
    int ignoreLayer = 0;                     // layer mask the ray must not hit
    engine::Ref<FirstPersonController> fps;  // taken on the first frame
    engine::Ref<engine::AudioSource> PlayerAudio;
    std::string PlayerHit;                   // clip played when the player takes damage
    engine::Ref<engine::Component> WM;       // the WeaponManager on this object, by type name
    bool IsWalking = false;
    bool IsIdle = true;
    bool IsRunning = false;
    bool IsAim = false;
    bool IsJumping = false;
    bool IsDead = false;
    CurrentTag itemtag = CurrentTag::None;
    engine::Ref<engine::SceneObject> CurrentDoor;
    engine::Ref<engine::SceneObject> CurrentKey;
    engine::Ref<engine::SceneObject> CurrentAmmoPack;
    engine::Ref<engine::SceneObject> CurrentChest;
    engine::Ref<engine::SceneObject> CurrentWeapon;
    engine::Ref<engine::SceneObject> CurrentMedicBox;
    engine::Ref<engine::SceneObject> CurrentJournal;
    engine::Ref<engine::SceneObject> CurrentFuse;
    engine::Ref<engine::SceneObject> CurrentFuseBox;
    engine::Ref<engine::SceneObject> CurrentLever;
    engine::Ref<engine::SceneObject> CurrentShop;
    engine::Ref<engine::SceneObject> CurrentDiamondBox;
    engine::Ref<engine::SceneObject> CurrentCat;

    static void Describe(engine::Describer<PlayerManager>& d);

    void Interact();
    // The remembered object has the handler its kind is handed to (shop and cat need none).
    bool HasHandler();
    // Disables the player-controls canvas (before a level-trigger cinematic).
    void DisactiveUI();

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void CastInteractionRay();
    void OnLevelTrigger(engine::SceneObject& trigger);
    void ClearCurrent();
    engine::Ref<engine::SceneObject>* Current(CurrentTag tag);
};

}  // namespace game

NN_ENUM_NAMES(game::PlayerManager::CurrentTag, "Key", "Weapon", "Door", "ammos", "chest", "MedicBox", "Journal",
              "Fuse", "FuseBox", "Lever", "shop", "Diamond", "Cat", "None");

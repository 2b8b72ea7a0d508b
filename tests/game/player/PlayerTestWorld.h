/*
 * Builds a complete playable world in code, so a test can reach every part it wires up without
 * loading a scene. The constructor registers the types, adds input and physics, creates the
 * bootstrap objects and then the interface and the ground; the player comes later, when the test
 * calls BuildPlayer. Until then the player references are empty and Pos() must not be called.
 * Interface and player are each put together as a detached tree and handed to the world once their
 * fields are set. Tests then place boxes, run frames and read the results through the public
 * references.
 */
#pragma once
// A small world for the player's tests, built in code: ground, the player (character controller,
// main camera, audio source, movement, interaction and health, a vignette volume, a dead body), the
// interface objects the player touches (interact button, health bar, medic-box counter) on a
// UImanager, the record through the bootstrap objects, and tagged boxes placed on demand.
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/episode/EpisodeTestRuntime.h"
#include "game/episode/UImanager.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerTypes.h"
#include "game/state/GameManager.h"

namespace playertest {

using engine::Vec3;

class PlayerTestWorld : public gametest::EpisodeTestRuntime {
public:
    // The types and subsystems come before Bootstrap(), so they are in place when the first
    // objects are created. Without the interface healthBar stays empty and ButtonShown() finds no
    // button to report.
    explicit PlayerTestWorld(bool withUi = true) {
        game::RegisterPlayerTypes();
        runtime->AddSubsystem(std::make_unique<engine::InputSystem>());
        runtime->AddSubsystem(std::make_unique<engine::PhysicsSystem>());
        Bootstrap();
        engine::Instantiate(engine::TemplateLibrary::Get("audioclips"));
        if (withUi) BuildUi();
        BuildGround();
    }

    game::GameManager& Gm() { return *game::GameManager::instance(); }
    // A reference to the record itself, not a copy: what a test writes here is what the game code
    // reads on its next call.
    game::GameData& Data() { return *Gm().GData; }

    // The interface objects the player's components use, on a UImanager whose required panels exist.
    void BuildUi() {
        auto root = std::make_unique<engine::SceneObject>("Canvas");
        auto* ui = root->AddComponent<game::UImanager>();
        // The root owns the new child; the returned pointer is for wiring. Children start inactive
        // unless told otherwise, so a panel seen active later was switched on by the code under
        // test.
        auto child = [&](const char* name, bool active = false) {
            engine::SceneObject* o = root->AdoptChild(std::make_unique<engine::SceneObject>(name));
            o->SetActive(active);
            return o;
        };
        // Walks over pointers to members so that every listed field gets an object of its own, and
        // switching one panel leaves the others alone. They share the name "Panel", so reach them
        // through the fields, not by name.
        for (game::UImanager::ObjectRef game::UImanager::*field : {&game::UImanager::alertImg, &game::UImanager::AutoSaveObject,
                            &game::UImanager::EpisodeCompletePanel, &game::UImanager::LevelFailedPanel,
                            &game::UImanager::PausePanel, &game::UImanager::GunsFG,
                            &game::UImanager::PickedAmmosInfoGg, &game::UImanager::KeyPanel,
                            &game::UImanager::PickedGunPanel, &game::UImanager::FusePanel,
                            &game::UImanager::FadePanel, &game::UImanager::CinematicPanel})
            ui->*field = child("Panel");
        ui->InteractBtn = child("InteractBtn");
        engine::SceneObject* bar = child("HealthBar", true);
        healthBar = bar->AddComponent<engine::Image>();
        ui->HealthBar = healthBar;
        engine::SceneObject* medic = child("MedicBox", true);
        ui->MedicBox = medic->AddComponent<engine::Text>();
        // Attached last, so whatever runs on entering the world finds the fields already filled.
        // Ownership passes to the world here.
        runtime->GetWorld().Attach(std::move(root));
    }

    void BuildGround() {
        engine::SceneObject* g = runtime->GetWorld().CreateObject("Ground");
        g->SetLayer(3);
        // The box is 1 unit high and centred at -0.5, which puts its top at y = 0. It reaches 100
        // units from the origin along x and z.
        g->Transform().SetPosition({0, -0.5f, 0});
        g->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
    }

    // The player standing at `pos` (feet on the ground at y = 0 when pos.y = 1), facing +z.
    engine::SceneObject* BuildPlayer(Vec3 pos = {0, 1, 0}, float maxHealth = 100) {
        auto root = std::make_unique<engine::SceneObject>("Player");
        root->SetTag("Player");
        root->SetLayer(1);
        root->Transform().SetPosition(pos);
        auto* cam = root->AdoptChild(std::make_unique<engine::SceneObject>("PlayerCam"));
        cam->SetTag("MainCamera");
        // For the default position the camera is at y = 1.7, the height from which tests place
        // boxes ahead of it.
        cam->Transform().SetLocalPosition({0, 0.7f, 0});
        cam->AddComponent<engine::Camera>();
        auto* vig = root->AdoptChild(std::make_unique<engine::SceneObject>("Vignette"));
        auto* volume = vig->AddComponent<engine::PostProcessVolume>();
        volume->effect = engine::PostEffect::Vignette;
        auto* dead = root->AdoptChild(std::make_unique<engine::SceneObject>("DeadPlayer"));
        dead->SetActive(false);
        root->AddComponent<engine::CharacterController>();
        root->AddComponent<engine::AudioSource>();
        fps = root->AddComponent<game::FirstPersonController>();
        fps->m_FootstepSounds = {"Digit", "Beep", "Star"};
        fps->m_UseFovKick = false;
        pm = root->AddComponent<game::PlayerManager>();
        // A bit mask, not a layer number. It holds layer 1, set on the player above, so that the
        // ray starting inside the player does not stop at the player's own collider; change the
        // two together.
        pm->ignoreLayer = static_cast<int>(engine::Layers::Bit(1) | engine::Layers::Bit(engine::Layers::kIgnoreRaycast));
        pm->PlayerHit = "Error";
        health = root->AddComponent<game::PlayerHealth>();
        health->MaxHealth = maxHealth;
        health->HealthEffectLayer = volume;
        health->DeadPlayer = dead;
        // The components above were added to the detached tree, so their fields are set before the
        // world takes them over. A second call would point player, fps, pm and health at the new
        // player.
        player = runtime->GetWorld().Attach(std::move(root));
        return player.Get();
    }

    // A box collider tagged `tag` at `pos` (size 1 unless given).
    engine::SceneObject* Box(const std::string& name, const std::string& tag, Vec3 pos, Vec3 size = Vec3(1.0f),
                             bool trigger = false) {
        engine::SceneObject* o = runtime->GetWorld().CreateObject(name);
        o->SetTag(tag);
        // The position is the centre of the box: at y = 1 with the default size it spans 0.5 to
        // 1.5.
        o->Transform().SetPosition(pos);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return o;
    }

    bool ButtonShown() {
        auto* ui = game::UImanager::Instance();
        // Reports the button's own active flag, not that of its parents; with no interface the
        // answer is false, not a crash.
        return ui && ui->InteractBtn && ui->InteractBtn->ActiveSelf();
    }
    engine::Vec3 Pos() { return player->Transform().Position(); }

    engine::Ref<engine::SceneObject> player;
    engine::Ref<game::FirstPersonController> fps;
    engine::Ref<game::PlayerManager> pm;
    engine::Ref<game::PlayerHealth> health;
    engine::Ref<engine::Image> healthBar;
};

}  // namespace playertest

/*
 * Sets up the selected episode in the gameplay scene and then runs its cinematics, player start
 * and chest lock pad. OnFirstFrame activates the episode's objects and starts the opening
 * cinematic, whose routine ends by placing the player and enabling the controls; skipping takes a
 * shorter way to the same end. Each step finds its data again through CurrentEpisode or
 * CurrentLevel, which read the selection from GameManager, so a changed selection takes effect at
 * the next call. Chests, locks and ads are reached by component name through PeerComponents.
 */
#include "game/episode/GamePlayHandler.h"

#include "engine/nav/NavSystem.h"
#include "engine/physics/Physics.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/store/KeyValueStore.h"
#include "engine/timeline/TimelinePlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "game/episode/CinematicsHandler.h"
#include "game/episode/PeerComponents.h"
#include "game/episode/UImanager.h"
#include "game/state/GameManager.h"
#include "game/state/GameSounds.h"

namespace game {

namespace {
constexpr float kFadeSeconds = 3.0f;  // black fade after an opening cinematic

// An empty reference is passed over, so optional content needs no check where this is called.
void SetActive(const engine::Ref<engine::SceneObject>& ref, bool active) {
    if (engine::SceneObject* o = ref.Get()) o->SetActive(active);
}

// Seconds a cinematic object plays: its timeline player's duration (0 after a content error).
float CinematicSeconds(const engine::SceneObject& cinematic) {
    // The routines wait for this length instead of a finished signal, so a timeline that is paused
    // or slowed on its own would not hold them back.
    if (auto* player = cinematic.GetComponentInChildren<engine::TimelinePlayer>(true))
        return player->Duration();
    engine::Log::Error(fmt::format("GamePlayHandler: cinematic '{}' has no TimelinePlayer; it ends at once",
                                   cinematic.Path()));
    return 0.0f;
}
}  // namespace

engine::Event<>& GamePlayHandler::SkipLevelEvent() {
    // Created on the first call and shared by all handlers, so listeners can be added before a
    // handler exists.
    static engine::Event<> event;
    return event;
}

void GamePlayHandler::Describe(engine::Describer<GamePlayHandler>& d) {
    d.Field("Player", &GamePlayHandler::Player);
    d.Field("PlayerCam", &GamePlayHandler::PlayerCam);
    d.Field("WeaponCam", &GamePlayHandler::WeaponCam);
    d.Field("PLayerControls", &GamePlayHandler::PLayerControls);
    d.Field("DirectionCanvas", &GamePlayHandler::DirectionCanvas);
    d.Field("CurrentChest", &GamePlayHandler::CurrentChest);
    d.Field("CurrentDiamondsPickedInEpisode", &GamePlayHandler::CurrentDiamondsPickedInEpisode);
    d.Field("CurrentDirectionalCounter", &GamePlayHandler::CurrentDirectionalCounter);
    d.Field("EnemiesKilledInWave", &GamePlayHandler::EnemiesKilledInWave);
    d.Field("TotalEnemiesInWave", &GamePlayHandler::TotalEnemiesInWave);
    d.Field("AOVolume", &GamePlayHandler::AOVolume);
    d.Field("MotionBlur", &GamePlayHandler::MotionBlur);
    d.Field("BlurMode", &GamePlayHandler::BlurMode);
    d.Field("GetDiamond", &GamePlayHandler::GetDiamond);
    d.Field("WaveStarted", &GamePlayHandler::WaveStarted);
    d.Field("cinematciSkip", &GamePlayHandler::cinematciSkip);
    d.Field("GameEpisodes", &GamePlayHandler::GameEpisodes);
    // Lets content raise the shared event: each listener hears it, not just the instance it was
    // called on.
    d.Action("SkipLevelEvent", [](GamePlayHandler&) { SkipLevelEvent().Invoke(); });
    d.Method("ShowCinematic", &GamePlayHandler::ShowCinematic);
    d.Method("ActivelvlTriggers", &GamePlayHandler::ActivelvlTriggers);
    d.Method("ActiveSpecialsEventTrigger", &GamePlayHandler::ActiveSpecialsEventTrigger);
    d.Method("ActiveEndPoint", &GamePlayHandler::ActiveEndPoint);
    d.Method("GraphicSetting", &GamePlayHandler::GraphicSetting);
    d.Method("PlaySpecialCinematic", &GamePlayHandler::PlaySpecialCinematic);
    d.Method("ActiveSpecialCinematic", &GamePlayHandler::ActiveSpecialCinematic);
    d.Method("WatchAdtoSkipCinematic", &GamePlayHandler::WatchAdtoSkipCinematic);
    d.Method("SkipCinematic", &GamePlayHandler::SkipCinematic);
    d.Method("ActivePlayer", &GamePlayHandler::ActivePlayer);
    d.Method("PlusLockNumber", &GamePlayHandler::PlusLockNumber);
    d.Method("MinusLockNumber", &GamePlayHandler::MinusLockNumber);
    d.Method("confirm", &GamePlayHandler::confirm);
    d.Method("ActiveEnv", &GamePlayHandler::ActiveEnv);
    d.Method("ActiveKeys", &GamePlayHandler::ActiveKeys);
    d.Method("ActiveAmmos", &GamePlayHandler::ActiveAmmos);
    d.Method("ActiveWeapons", &GamePlayHandler::ActiveWeapons);
    d.Method("Activechests", &GamePlayHandler::Activechests);
    d.Method("ActiveMedicBox", &GamePlayHandler::ActiveMedicBox);
    d.Method("ActiveJournals", &GamePlayHandler::ActiveJournals);
    d.Method("ActiveFuse", &GamePlayHandler::ActiveFuse);
    d.Method("ActiveWayPoints", &GamePlayHandler::ActiveWayPoints);
    d.Method("ActiveSupportingEnemies", &GamePlayHandler::ActiveSupportingEnemies);
    d.Method("ActiveDiamonds", &GamePlayHandler::ActiveDiamonds);
    d.Method("ActiveJumpScarObject", &GamePlayHandler::ActiveJumpScarObject);
    d.Method("ActiveCat", &GamePlayHandler::ActiveCat);
}

// ---------------------------------------------------------------------------------------------
// Creation and set-up

void GamePlayHandler::OnCreate() {
    instance_ = this;
    SkipLevelEvent().Add(this, [this] { SkipCinematic(); });
    // Only reports the gap; the code that uses these two references checks them again and skips
    // its work when they are empty.
    if (!Player || !PLayerControls)
        engine::Log::Error(fmt::format("GamePlayHandler on '{}': content must set Player and PLayerControls",
                                       Object().Path()));
}

// Points into GameEpisodes, so the result must not be kept across a wait or a change to that list.
// Each failed call writes an error line.
Episodes* GamePlayHandler::CurrentEpisode() {
    GameManager* gm = GameManager::instance();
    if (!gm) {
        engine::Log::Error("GamePlayHandler: no GameManager holds the selection");
        return nullptr;
    }
    const int e = gm->EpisodeSelected;
    // With nine entries, 0 to 8 are accepted; -1 is caught before the cast could make it a large
    // unsigned value.
    if (e < 0 || static_cast<size_t>(e) >= GameEpisodes.size()) {
        engine::Log::Error(fmt::format("GamePlayHandler: episode {} is outside GameEpisodes ({} entries)", e,
                                       GameEpisodes.size()));
        return nullptr;
    }
    return &GameEpisodes[static_cast<size_t>(e)];
}

Levels* GamePlayHandler::CurrentLevel() {
    Episodes* ep = CurrentEpisode();
    if (!ep) return nullptr;
    // CurrentEpisode succeeded, so a GameManager exists and needs no second check.
    const int l = GameManager::instance()->LevelSelected;
    if (l < 0 || static_cast<size_t>(l) >= ep->GameLevels.size()) {
        engine::Log::Error(
            fmt::format("GamePlayHandler: level {} is outside GameLevels of episode {} ({} entries)", l,
                        GameManager::instance()->EpisodeSelected, ep->GameLevels.size()));
        return nullptr;
    }
    return &ep->GameLevels[static_cast<size_t>(l)];
}

int GamePlayHandler::LastLevel() {
    Episodes* ep = CurrentEpisode();
    // Five levels give 4; an empty list and a missing episode both give -1.
    return ep ? static_cast<int>(ep->GameLevels.size()) - 1 : -1;
}

void GamePlayHandler::OnFirstFrame() {
    // Comes before any routine starts: engine::Wait counts scaled time, so a scale left at 0 would
    // keep the opening cinematic from ever ending.
    engine::Time::SetTimeScale(1.0f);
    engine::KeyValueStore::Current().SetInt("NewGameStarted", 1);
    // One check of the selection; the activation steps below then run quietly.
    const bool episodeOk = CurrentEpisode() != nullptr;
    // The environment goes first, so that the ground and its walk surfaces are there before the
    // objects and enemies that stand on it.
    if (episodeOk) ActiveEnv();
    // Only starts the routine; the set-up below goes on without waiting for the cinematic to end.
    if (episodeOk) ShowCinematic();
    if (episodeOk) {
        ActiveKeys();
        ActiveAmmos();
        ActivelvlTriggers();
        ActiveWeapons();
        Activechests();
        ActiveMedicBox();
        ActiveJournals();
        ActiveFuse();
    }
    // Outside the episode checks because it needs only the saved settings, so it also applies when
    // the selection is invalid.
    GraphicSetting();
    if (episodeOk) {
        ActiveWayPoints();
        ActiveSupportingEnemies();
        ActiveDiamonds();
        ActiveJumpScarObject();
        ActiveCat();
        const int e = GameManager::instance()->EpisodeSelected;
        // Only the episodes with index 6 and 8 start with their wave trigger active; for others it
        // takes a separate call to ActiveSpecialsEventTrigger.
        if (e == 8 || e == 6) ActiveSpecialsEventTrigger();
    }
    GameSounds::Music(&AudioClips::GamePlayClip);
    PeerComponents::Call(PeerComponents::Find("MonetizationManager"), "HideBigBanner");
}

// ---------------------------------------------------------------------------------------------
// Activation

void GamePlayHandler::ActivateAll(Episodes::Objects Episodes::*list) {
    if (Episodes* ep = CurrentEpisode())
        for (const auto& o : ep->*list) SetActive(o, true);
}

void GamePlayHandler::ActiveEnv() {
    if (Episodes* ep = CurrentEpisode()) SetActive(ep->Env, true);
    // The episode's ground joins the world only now; its enemies need walk surfaces built over it.
    if (engine::NavSystem* nav = engine::NavSystem::Find()) {
        // Passes the freshly activated ground's transforms on to physics before the surfaces are
        // built.
        engine::Physics::SyncTransforms();
        nav->BuildFromScene();
    }
}
void GamePlayHandler::ActiveKeys() {
    ActivateAll(&Episodes::Keys);
}
void GamePlayHandler::ActiveAmmos() {
    ActivateAll(&Episodes::Ammos);
}
void GamePlayHandler::ActiveWeapons() {
    ActivateAll(&Episodes::Weapons);
}
void GamePlayHandler::Activechests() {
    ActivateAll(&Episodes::Chests);
}
void GamePlayHandler::ActiveMedicBox() {
    ActivateAll(&Episodes::MedicBox);
}
void GamePlayHandler::ActiveJournals() {
    ActivateAll(&Episodes::Journals);
}
void GamePlayHandler::ActiveFuse() {
    ActivateAll(&Episodes::Fuse);
}
void GamePlayHandler::ActiveWayPoints() {
    ActivateAll(&Episodes::Waypoints);
}
void GamePlayHandler::ActiveDiamonds() {
    ActivateAll(&Episodes::Diamonds);
}
void GamePlayHandler::ActiveJumpScarObject() {
    ActivateAll(&Episodes::JumpScarObject);
}

void GamePlayHandler::ActiveSupportingEnemies() {
    Episodes* ep = CurrentEpisode();
    if (!ep) return;
    for (size_t i = 0; i < ep->supportingEnemies.size(); ++i) {
        SetActive(ep->supportingEnemies[i], true);
        // The number is the slot in the list, from 0, and is logged for an empty slot as well.
        engine::Log::Info(fmt::format("Enemy Found{}", i));
    }
}

void GamePlayHandler::ActiveCat() {
    if (Episodes* ep = CurrentEpisode()) SetActive(ep->Cat, true);
}

void GamePlayHandler::ActivelvlTriggers() {
    Episodes* ep = CurrentEpisode();
    if (!ep) return;
    const int level = GameManager::instance()->LevelSelected;
    // Unlike ActivateAll this also switches objects off, so it can be called again after the level
    // changes. With four triggers and level 2, only the third stays active; a level past the end
    // leaves none.
    for (size_t i = 0; i < ep->LvlTriggers.size(); ++i)
        SetActive(ep->LvlTriggers[i], static_cast<int>(i) == level);
}

void GamePlayHandler::ActiveSpecialsEventTrigger() {
    if (Episodes* ep = CurrentEpisode()) SetActive(ep->SpecialsEventTrigger, true);
}

// Not part of OnFirstFrame, so the end point stays as content left it until something asks for it.
void GamePlayHandler::ActiveEndPoint() {
    if (Episodes* ep = CurrentEpisode()) SetActive(ep->EndPoint, true);
}

void GamePlayHandler::GraphicSetting() {
    GameManager* gm = GameManager::instance();
    // Without a record the engine keeps its present quality settings.
    if (!gm || !gm->GData) return;
    const GameData& g = *gm->GData;
    engine::QualitySettings::SetQualityLevel(g.QualityLevel);
    // Set after the quality level, so the player's shadow choice has the last word if the level
    // brings a shadow setting of its own.
    engine::QualitySettings::SetShadowQuality(g.Shadow ? engine::ShadowQuality::All
                                                       : engine::ShadowQuality::Disable);
    // The whole object carrying the effect is switched, not just the component.
    if (auto* ao = AOVolume.Get()) ao->Object().SetActive(g.AmbientOcculusion);
    if (auto* mb = MotionBlur.Get()) mb->Object().SetActive(g.MotionBlur);
}

// ---------------------------------------------------------------------------------------------
// Cinematics and the player

void GamePlayHandler::ShowCinematic() {
    // One opening cinematic runs at a time; without this an older routine could wake later and
    // place the player in the middle of the new one.
    StopRoutine(cinematic_);
    // An earlier routine stopped in its fade leaves no black panel over the new cinematic.
    if (UImanager* ui = UImanager::Instance()) SetActive(ui->FadePanel, false);
    cinematic_ = StartRoutine(PlayCinematics());
}

// Plays the level's cinematic, fades from black, then hands over to the player. A 12 s timeline
// gives control after 12 + 3 = 15 s at normal time scale; a level without a cinematic goes
// straight to ActivePlayer.
engine::Routine GamePlayHandler::PlayCinematics() {
    Levels* level = CurrentLevel();
    if (!level) co_return;
    engine::SceneObject* cinematic = level->cinematics.Get();
    if (!cinematic) {
        ActivePlayer();
        co_return;
    }
    // The object may be destroyed during the wait, so the code after it uses this Ref and not the
    // raw pointer.
    const engine::Ref<engine::SceneObject> cinematicRef(cinematic);
    // Clears what an earlier SkipCinematic left behind; otherwise the check after the wait would
    // end this run before the player is placed.
    cinematciSkip = false;
    UImanager* ui = UImanager::Instance();
    const auto* flags = cinematic->GetComponent<CinematicsHandler>();
    // The skip panel shows unless the handler forbids it, so a cinematic without a
    // CinematicsHandler can be skipped.
    if (ui) SetActive(ui->CinematicPanel, !(flags && flags->CannotSkipped));
    cinematic->SetActive(true);
    co_await engine::Wait(CinematicSeconds(*cinematic));

    // SkipCinematic stops this routine itself; the check also covers the public flag being set by
    // other means.
    if (cinematciSkip) co_return;
    SetActive(cinematicRef, false);
    // Fetched again because the UI may have been replaced or removed during the wait.
    ui = UImanager::Instance();
    if (ui) {
        SetActive(ui->CinematicPanel, false);
        if (engine::SceneObject* fade = ui->FadePanel.Get()) {
            fade->SetActive(true);
            if (auto* image = fade->GetComponentInChildren<engine::Image>(true)) {
                // The previous fade ended at 0, so the image must be made opaque before it can
                // fade again.
                image->SetAlpha(1.0f);
                engine::UiTweens::Fade(*image, 0.0f, kFadeSeconds);  // unscaled time
            }
        }
    }
    // This wait is scaled while the fade is not, so the two end together only at time scale 1; in
    // slow motion the panel is clear before the player gets control.
    co_await engine::Wait(kFadeSeconds);
    if ((ui = UImanager::Instance())) SetActive(ui->FadePanel, false);
    ActivePlayer();
}

void GamePlayHandler::SkipCinematic() {
    cinematciSkip = true;
    // Stopped before ActivePlayer, or the routine could wake later and move the player back to the
    // start position.
    StopRoutine(cinematic_);
    cinematic_ = {};
    if (UImanager* ui = UImanager::Instance()) SetActive(ui->CinematicPanel, false);
    if (Levels* level = CurrentLevel()) SetActive(level->cinematics, false);
    ActivePlayer();
}

void GamePlayHandler::WatchAdtoSkipCinematic() {
    // Set before the request, so that whatever answers the ad can already see what it was for. The
    // cinematic is not skipped here; that takes a SkipCinematic call.
    if (GameManager* gm = GameManager::instance()) gm->WatchAdforskipcinematic = true;
    PeerComponents::Call(PeerComponents::Find("MonetizationManager"), "ShowRewardedVideoMediation");
}

void GamePlayHandler::ActivePlayer() {
    Levels* level = CurrentLevel();
    engine::SceneObject* player = Player.Get();
    // Without a level or a player nothing changes, and the controls stay as they were.
    if (!level || !player) return;
    if (engine::SceneObject* pos = level->PlayerPos.Get()) {
        // Moved before it is activated, so an inactive player first appears at its start position.
        player->Transform().SetPosition(pos->Transform().Position());
        player->Transform().SetRotation(pos->Transform().Rotation());
    } else {
        engine::Log::Error(fmt::format(
            "GamePlayHandler: level {} of episode {} has no PlayerPos; the player stays where it is",
            GameManager::instance()->LevelSelected, GameManager::instance()->EpisodeSelected));
    }
    player->SetActive(true);
    SetControls(true);
}

void GamePlayHandler::SetControls(bool on) {
    if (auto* c = PLayerControls.Get()) c->SetEnabled(on);
}

void GamePlayHandler::BlurOff() {
    if (auto* b = BlurMode.Get()) b->Object().SetActive(false);
}

void GamePlayHandler::PlaySpecialCinematic() {
    // The handle is not kept in cinematic_, so neither ShowCinematic nor SkipCinematic stops this
    // routine.
    StartRoutine(SpecialCinematic());
}
// A second bound name for the same action; content may use either, so both must stay.
void GamePlayHandler::ActiveSpecialCinematic() {
    PlaySpecialCinematic();
}

// Takes control and the player camera away while the wave's cinematic plays, then gives both back.
// The routine must run to its end for that, since nothing else here switches the camera on again.
engine::Routine GamePlayHandler::SpecialCinematic() {
    Episodes* ep = CurrentEpisode();
    if (!ep) co_return;
    // Three templates with a multiplier of 2 make a wave of 6. It is set before the cinematic, so
    // the total is ready when the wave begins.
    TotalEnemiesInWave = ep->Enemiesmultiplier * static_cast<int>(ep->EnemiesPrefabs.size());
    // Copied out of the episode because `ep` should not be relied on after the wait.
    const engine::Ref<engine::SceneObject> cinematic = ep->SpecialEventCinematci;
    SetControls(false);
    SetActive(cinematic, true);
    SetActive(PlayerCam, false);
    // Without a cinematic the wait is 0 s, and the camera and controls come back at once.
    co_await engine::Wait(cinematic ? CinematicSeconds(*cinematic.Get()) : 0.0f);
    SetActive(cinematic, false);
    SetActive(PlayerCam, true);
    SetControls(true);
}

// ---------------------------------------------------------------------------------------------
// Lock pad

void GamePlayHandler::TurnDial(int currentDial, const char* method) {
    GameSounds::Effect(&AudioClips::Digit);
    engine::Component* chest = PeerComponents::On(CurrentChest.Get(), "ChestHandler");
    if (!chest) {
        engine::Log::Error("GamePlayHandler: no current chest with a ChestHandler; the dial does not turn");
        return;
    }
    // Must come before the texts are read, since the code below is taken from what they show after
    // the turn.
    PeerComponents::Call(PeerComponents::GetObject(*chest, "Lock"), "LockPadManager", method, currentDial);
    UImanager* ui = UImanager::Instance();
    if (!ui) return;
    std::string number;
    // Exactly three texts make the code. They are joined as strings, so "0", "4" and "2" give
    // "042" with the leading zero kept.
    for (size_t i = 0; i < 3; ++i) {
        engine::Text* t = i < ui->LockTxt.size() ? ui->LockTxt[i].Get() : nullptr;
        if (!t) {
            engine::Log::Error(
                fmt::format("GamePlayHandler: UImanager.LockTxt[{}] is not set; the code is not updated", i));
            // Leaves before SetString, so the chest keeps its previous number and never gets a
            // partial one.
            return;
        }
        number += t->GetText();
    }
    PeerComponents::SetString(*chest, "currentNumber", number);
}

void GamePlayHandler::PlusLockNumber(int currentDial) {
    TurnDial(currentDial, "PlusDigit");
}
void GamePlayHandler::MinusLockNumber(int currentDial) {
    TurnDial(currentDial, "MinusDigit");
}

// Compares the chest's LockNumber with the currentNumber stored by the last completed TurnDial,
// not with the texts on screen.
void GamePlayHandler::confirm() {
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    engine::Component* chest = PeerComponents::On(CurrentChest.Get(), "ChestHandler");
    if (!chest) {
        engine::Log::Error("GamePlayHandler: no current chest with a ChestHandler to confirm");
        return;
    }
    const auto code = PeerComponents::GetString(*chest, "LockNumber");
    const auto entry = PeerComponents::GetString(*chest, "currentNumber");
    // Both strings must exist and match exactly: "42" does not open "042". A value that cannot be
    // read counts as a wrong code and shakes the lock.
    if (code && entry && *code == *entry) {
        engine::Log::Info("Open");
        PeerComponents::Call(chest, "Unlock");
    } else {
        PeerComponents::Call(chest, "LockVibration");
    }
}

}  // namespace game

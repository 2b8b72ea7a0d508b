/*
 * Runs one enemy wave, from the player's step into the trigger to the camera view that ends it.
 * running_ marks this trigger's own wave, while the shared GamePlayHandler::WaveStarted blocks
 * every trigger of this class until the closing view is over. Completion lowers the blockers at
 * once and leaves the rest to a timed routine, which gives the controls back and switches the
 * object off last.
 */
#include "game/episode/SpecialEventHandler.h"

#include "engine/physics/Collider.h"
#include "engine/store/KeyValueStore.h"
#include "game/episode/EpisodeServices.h"
#include "game/episode/GamePlayHandler.h"
#include "game/state/GameSounds.h"

namespace game {

void SpecialEventHandler::Describe(engine::Describer<SpecialEventHandler>& d) {
    d.Field("waveprefs", &SpecialEventHandler::waveprefs);
    d.Field("EnemySpawner", &SpecialEventHandler::EnemySpawner);
    d.Field("WaveBlockers", &SpecialEventHandler::WaveBlockers);
    d.Field("WaveBlockersEffects", &SpecialEventHandler::WaveBlockersEffects);
    d.Field("EffectHideCam", &SpecialEventHandler::EffectHideCam);
    d.Method("WaveComplete", &SpecialEventHandler::WaveComplete);
    d.Method("HideEffect", &SpecialEventHandler::HideEffect);
}

bool SpecialEventHandler::Remembered() const {
    return !waveprefs.empty() && engine::KeyValueStore::Current().GetInt(waveprefs, 0) == 1;
}

void SpecialEventHandler::OnFirstFrame() {
    if (Remembered()) Object().SetActive(false);
}

void SpecialEventHandler::OnTriggerEnter(engine::Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    GamePlayHandler* gp = GamePlayHandler::Instance();
    // A wave just completed has running_ false already, yet WaveStarted stays true until Hide
    // ends, so walking back in during those five seconds starts nothing.
    if (!gp || gp->WaveStarted || running_ || Remembered()) return;
    StartWave();
}

void SpecialEventHandler::StartWave() {
    // OnTriggerEnter has already checked that the handler exists, so it is used here without a
    // test.
    GamePlayHandler* gp = GamePlayHandler::Instance();
    GameSounds::Music(&AudioClips::WaveClip);
    gp->PlaySpecialCinematic();
    gp->WaveStarted = true;
    running_ = true;
    EpisodeServices::SetActive(EnemySpawner, true);
    for (const auto& b : WaveBlockers) EpisodeServices::SetActive(b, true);
    for (const auto& e : WaveBlockersEffects)
        if (engine::ParticleSystem* p = e.Get()) p->Object().SetActive(true);
}

void SpecialEventHandler::WaveComplete() {
    if (!running_) return;  // kills while the wave winds down, or no wave at all
    // Cleared before anything else, so a second call returns above and cannot start another Hide.
    running_ = false;
    for (const auto& b : WaveBlockers) EpisodeServices::SetActive(b, false);
    // The effects finish their cycle and stop by themselves.
    for (const auto& e : WaveBlockersEffects)
        if (engine::ParticleSystem* p = e.Get()) p->looping = false;
    HideEffect();
    if (!waveprefs.empty()) engine::KeyValueStore::Current().SetInt(waveprefs, 1);
    EpisodeServices::SetActive(EnemySpawner, false);
    GameSounds::Music(&AudioClips::GamePlayClip);
}

void SpecialEventHandler::HideEffect() {
    StartRoutine(Hide());
}

engine::Routine SpecialEventHandler::Hide() {
    co_await engine::Wait(kHideDelay);
    GamePlayHandler* gp = GamePlayHandler::Instance();
    EpisodeServices::SetActive(EffectHideCam, true);
    if (gp) {
        EpisodeServices::SetActive(gp->PlayerCam, false);
        gp->SetControls(false);
    }
    co_await engine::Wait(kHideSeconds);
    // Looked up again because the handler may have gone during the wait.
    gp = GamePlayHandler::Instance();
    EpisodeServices::SetActive(EffectHideCam, false);
    if (gp) {
        EpisodeServices::SetActive(gp->PlayerCam, true);
        gp->SetControls(true);
        // Only from here on can another wave begin.
        gp->WaveStarted = false;
    }
    Object().SetActive(false);
}

}  // namespace game

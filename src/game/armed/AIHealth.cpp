/*
 * Takes damage for both enemy kinds and turns the emptying hit into a death. GetDamage lowers
 * health and restarts the flash that OnFrame fades. On the first hit that reaches 0 it counts the
 * kill, then Die hands the push to the zombie's or the agent's dead state, and the game is saved
 * last. The Killed flag keeps that sequence from running twice.
 */
#include "game/armed/AIHealth.h"

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/armed/AIAgent.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/PeerComponents.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"
#include "game/zombie/DeadState.h"
#include "game/zombie/ZombieManager.h"

namespace game {

void AIHealth::Describe(engine::Describer<AIHealth>& d) {
    d.Field("ZM", &AIHealth::ZM);
    d.Field("MaxHealth", &AIHealth::MaxHealth);
    d.Field("CurrentHealth", &AIHealth::CurrentHealth);
    d.Field("BlinckIntencity", &AIHealth::BlinckIntencity);
    d.Field("BlinckDuration", &AIHealth::BlinckDuration);
    d.Field("blinkTime", &AIHealth::blinkTime);
    d.Field("SM", &AIHealth::SM);
    d.Field("Mat", &AIHealth::Mat);
    d.Field("Killed", &AIHealth::Killed);
    d.Field("deadState", &AIHealth::deadState);
    d.Field("shooterState", &AIHealth::shooterState);
}

void AIHealth::OnCreate() {
    ZM = Object().GetComponent<ZombieManager>();
    deadState = Object().GetComponentInChildren<DeadState>(true);
    shooterState = Object().GetComponent<AIAgent>();
}

void AIHealth::OnFirstFrame() {
    // Health starts from MaxHealth, replacing any value CurrentHealth held before.
    CurrentHealth = MaxHealth;
    SM = Object().GetComponentInChildren<engine::MeshRenderer>(true);
}

void AIHealth::OnFrame() {
    blinkTime -= engine::Time::DeltaTime();
    // Fades linearly: with intensity 4 and duration 0.1, a flash with 0.05 s left gives brightness
    // 3. A duration of 0 or less means no flash and avoids the division.
    const float t = BlinckDuration > 0.0f ? engine::Clamp01(blinkTime / BlinckDuration) : 0.0f;
    const float v = BlinckIntencity * t + 1.0f;
    for (const auto& r : Mat)
        if (engine::MeshRenderer* m = r.Get()) m->brightness = v;
}

void AIHealth::GetDamage(float DamageAmount, engine::Vec3 Direction, float Multiplier) {
    blinkTime = BlinckDuration;
    CurrentHealth -= DamageAmount * Multiplier;
    ZombieManager* zm = ZM.Get();
    // Later hits still lower health and flash the body, but skip everything in this block.
    if (CurrentHealth <= 0.0f && !Killed) {
        Killed = true;
        if (zm) {
            // Turning the audio source off here also silences the hit sound at the end for the
            // killing blow, as that requires an enabled source.
            if (engine::AudioSource* a = zm->zombieAudio.Get()) a->SetEnabled(false);
            if (engine::Collider* w = zm->WeaponCollider.Get()) w->Object().SetActive(false);
        }
        GameManager* gm = GameManager::instance();
        if (gm && gm->GData) {
            const int ep = gm->EpisodeSelected;
            if (ep >= 0 && ep < static_cast<int>(gm->GData->ES.size()))
                gm->GData->ES[ep].EnemiesKilledInEachEpisode += 1;
            else
                engine::Log::Error(fmt::format("content error: GameData.ES has no episode {} to count a kill in", ep));
        }
        if (GamePlayHandler* gp = GamePlayHandler::Instance(); gp && gp->WaveStarted) {
            gp->EnemiesKilledInWave += 1;
            if (gp->EnemiesKilledInWave >= gp->TotalEnemiesInWave) {
                // Without a GameManager the wave belongs to episode 0.
                const int ep = gm ? gm->EpisodeSelected : 0;
                if (ep >= 0 && ep < static_cast<int>(gp->GameEpisodes.size())) {
                    if (engine::SceneObject* trig = gp->GameEpisodes[ep].SpecialsEventTrigger.Get())
                        PeerComponents::Call(trig, "SpecialEventHandler", "WaveComplete");
                } else {
                    engine::Log::Error(fmt::format("content error: GamePlayHandler.GameEpisodes has no episode {}", ep));
                }
            }
        }
        // Runs before the save, so the progress flag and the kill counts are already set when it
        // starts.
        Die(Direction);
        if (SaveData* s = SaveData::Instance()) s->SaveDataLocally();
    }
    if (zm)
        if (engine::AudioSource* a = zm->zombieAudio.Get(); a && a->IsActiveAndEnabled() && !zm->hit.empty())
            a->PlayOneShot(zm->hit);
}

void AIHealth::Die(engine::Vec3 ForceDirection) {
    // A ZombieManager takes precedence, and the agent branch is then not reached.
    if (ZombieManager* zm = ZM.Get()) {
        zm->SetPlayerPrefValue();
        if (DeadState* ds = deadState.Get()) {
            // The push is written before the dead state becomes current, so it is there when that
            // state first runs.
            ds->ForceDirection = ForceDirection;
            zm->currentState = ds;
        }
        return;
    }
    if (AIAgent* agent = shooterState.Get()) {
        agent->SetPlayerPrefValue();
        agent->Die(ForceDirection);  // dead state with the push, navigation off, isdead
    }
}

}  // namespace game

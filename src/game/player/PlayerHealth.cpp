/*
 * Tracks the player's health and reflects it in the health bar, a vignette flash and the swap to a
 * separate dead body. UpdateHealth applies damage, starts the flash and, once health runs out,
 * raises the failure event and deactivates the player. BloodRoutine looks at CurrentHealth after
 * its hold to choose between fading the vignette and leaving it on. OnFirstFrame fills the health
 * and finds that vignette.
 */
#include "game/player/PlayerHealth.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/ui/UiTweens.h"
#include "game/episode/UImanager.h"

namespace game {

void PlayerHealth::Describe(engine::Describer<PlayerHealth>& d) {
    d.Field("CurrentHealth", &PlayerHealth::CurrentHealth);
    d.Field("MaxHealth", &PlayerHealth::MaxHealth);
    d.Field("PM", &PlayerHealth::PM);
    d.Field("DeadPlayer", &PlayerHealth::DeadPlayer);
    d.Field("HealthEffectLayer", &PlayerHealth::HealthEffectLayer);
    d.Field("vignette", &PlayerHealth::vignette);
    d.Field("Intensity", &PlayerHealth::Intensity);
    d.Method("UpdateHealth", &PlayerHealth::UpdateHealth);
    d.Method("BloodEffect", &PlayerHealth::BloodEffect);
    d.Method("Recover", &PlayerHealth::Recover);
    d.Method("DeadEffect", &PlayerHealth::DeadEffect);
}

void PlayerHealth::OnFirstFrame() {
    PM = GetComponent<PlayerManager>();
    CurrentHealth = MaxHealth;
    TweenBar();
    vignette.Reset();
    // The object can carry several volumes, so the first one with the vignette effect is taken.
    if (engine::PostProcessVolume* layer = HealthEffectLayer.Get())
        for (engine::PostProcessVolume* v : layer->Object().GetComponents<engine::PostProcessVolume>())
            if (v->effect == engine::PostEffect::Vignette) {
                vignette = v;
                break;
            }
    engine::PostProcessVolume* v = vignette.Get();
    if (!v) {
        engine::Log::Error("vignette is empty");
        return;
    }
    v->effectEnabled = false;
    v->intensity = 0.0f;
}

void PlayerHealth::TweenBar() {
    UImanager* ui = UImanager::Instance();
    engine::Image* bar = ui ? ui->HealthBar.Get() : nullptr;
    if (!bar) return;
    // 30 of 120 fills a quarter of the bar; a maximum of 0 shows it empty instead of dividing by
    // zero.
    const float fraction = MaxHealth > 0.0f ? CurrentHealth / MaxHealth : 0.0f;
    engine::UiTweens::FillAmount(*bar, fraction, kBarSeconds);
}

void PlayerHealth::UpdateHealth(float Damage) {
    // A dead player takes no more damage: a second LevelFailedEvent or a negative health bar would
    // restart the failure flow.
    if (dead_) return;
    CurrentHealth -= Damage;
    BloodEffect();
    if (PlayerManager* pm = PM.Get())
        if (engine::AudioSource* src = pm->PlayerAudio.Get(); src && !pm->PlayerHit.empty())
            src->PlayOneShot(std::string_view(pm->PlayerHit));
    if (CurrentHealth <= 0.0f) {
        // Set before the event goes out, so a listener that deals damage again returns early.
        dead_ = true;
        if (PlayerManager* pm = PM.Get()) pm->IsDead = true;
        if (engine::SceneObject* body = DeadPlayer.Get()) {
            body->SetActive(true);
            // Detached, keeping its world pose, before the player is deactivated below; as a child
            // it would vanish too.
            body->Transform().SetParent(nullptr, true);
        }
        UImanager::LevelFailedEvent().Invoke();
        engine::Log::Info("Level Failed");
        // Overkill damage leaves a negative value, which must be zeroed before TweenBar computes
        // the fraction.
        CurrentHealth = 0.0f;
        Object().SetActive(false);
    }
    TweenBar();
}

void PlayerHealth::BloodEffect() { StartRoutine(BloodRoutine()); }
void PlayerHealth::Recover() { StartRoutine(BloodRoutine()); }

engine::Routine PlayerHealth::BloodRoutine() {
    // Intensity is shared by all running flashes, so a new hit also lifts a fade already in
    // progress back to full.
    Intensity = kFlashIntensity;
    if (engine::PostProcessVolume* v = vignette.Get()) {
        v->effectEnabled = true;
        v->intensity = kFlashIntensity;
    }
    co_await engine::Wait(kFlashHold);
    // At or below kLowHealth the vignette stays lit as a warning, until a later flash finds health
    // above the limit and fades it.
    if (!(CurrentHealth > kLowHealth)) {
        if (engine::PostProcessVolume* v = vignette.Get()) {
            v->intensity = kFlashIntensity;
            v->effectEnabled = true;
        }
        co_return;
    }
    while (true) {
        engine::PostProcessVolume* v = vignette.Get();
        // Tested before each step, so the zero intensity is shown for one wait and then the effect
        // is switched off.
        if (Intensity <= 0.0f) {
            if (v) v->effectEnabled = false;
            co_return;
        }
        Intensity = std::max(Intensity - kFadeStep, 0.0f);
        if (v) v->intensity = Intensity;
        co_await engine::Wait(kFadeWait);
    }
}

// Just swaps the bodies: health, dead_ and the failure event are left alone.
void PlayerHealth::DeadEffect() {
    if (engine::SceneObject* body = DeadPlayer.Get()) {
        // Out of the player's hierarchy first, or deactivating the player would hide it too.
        body->Transform().SetParent(nullptr, true);
        // Placed at the player's pose while still hidden, so it appears where the player stood.
        body->Transform().SetPose(Transform().Position(), Transform().Rotation());
        body->SetActive(true);
    }
    Object().SetActive(false);
}

}  // namespace game

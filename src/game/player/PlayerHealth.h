#pragma once
// The player's health: the single entry point through which enemies damage the player
// (UpdateHealth), the health bar (tweened over 1 second), the screen-edge vignette flash, and death,
// which fails the level. Damage that arrives once the player is dead (several hits in one frame) is
// ignored: LevelFailedEvent fires once and nothing is revived.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/render/PostProcessVolume.h"
#include "game/player/PlayerManager.h"

namespace game {

class PlayerHealth : public engine::Component {
public:
    static constexpr float kFlashIntensity = 0.7f;  // vignette intensity at a hit, 0..1
    static constexpr float kFlashHold = 0.7f;       // seconds, scaled time, before the fade
    static constexpr float kLowHealth = 50.0f;      // at or below: the vignette stays on
    static constexpr float kFadeStep = 0.01f;       // intensity per fade step
    static constexpr float kFadeWait = 0.01f;       // seconds, scaled time, between fade steps
    static constexpr float kBarSeconds = 1.0f;      // health bar tween

    float CurrentHealth = 100.0f;
    float MaxHealth = 100.0f;
    engine::Ref<PlayerManager> PM;                          // taken on the first frame
    engine::Ref<engine::SceneObject> DeadPlayer;            // shown at death, a child until then
    engine::Ref<engine::PostProcessVolume> HealthEffectLayer;  // the volume with the vignette
    engine::Ref<engine::PostProcessVolume> vignette;        // its vignette, fetched on the first frame
    float Intensity = kFlashIntensity;

    static void Describe(engine::Describer<PlayerHealth>& d);

    void UpdateHealth(float Damage);
    void BloodEffect();
    void Recover();
    void DeadEffect();
    bool Dead() const { return dead_; }

    void OnFirstFrame() override;

private:
    engine::Routine BloodRoutine();
    void TweenBar();
    bool dead_ = false;
};

}  // namespace game

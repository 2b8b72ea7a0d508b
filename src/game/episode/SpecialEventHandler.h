#pragma once
// The wave trigger. When the player walks in it plays the wave music and the wave cinematic, raises
// the blockers and their effects and starts the spawner; when the wave's last enemy dies
// (WaveComplete, from the enemy health) it lowers them, stops the spawner, brings the music back,
// remembers the wave under `waveprefs`, shows the blockers fading through EffectHideCam for a moment
// and then switches itself off. An empty `waveprefs` is a wave that is not remembered.
//
// A wave completes once, however many kills arrive while it winds down, and a trigger whose wave is
// already remembered ignores the player: a finished wave never shuts the arena again.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"

namespace game {

class SpecialEventHandler : public engine::Component {
public:
    static constexpr float kHideDelay = 2.0f;    // scaled, from the last kill to the hide view
    static constexpr float kHideSeconds = 3.0f;  // scaled, the hide view

    std::string waveprefs;
    engine::Ref<engine::SceneObject> EnemySpawner;  // carries the ObjSpawner; inactive until the wave
    std::vector<engine::Ref<engine::SceneObject>> WaveBlockers;
    std::vector<engine::Ref<engine::ParticleSystem>> WaveBlockersEffects;
    engine::Ref<engine::SceneObject> EffectHideCam;

    static void Describe(engine::Describer<SpecialEventHandler>& d);

    void WaveComplete();
    void HideEffect();
    // The wave is stored as done (always false for an empty key).
    bool Remembered() const;

    void OnFirstFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine Hide();
    void StartWave();

    bool running_ = false;  // between the start and WaveComplete
};

}  // namespace game

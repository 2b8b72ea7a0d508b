#pragma once
// A timed explosive: three seconds (scaled time) after its first frame it explodes with an effect and
// a sound, and every enemy hit box inside Radius costs its enemy 30 x 2 health. Bodies of enemies
// that die are pushed away from the bomb (the unit direction from the bomb to the hit box times
// PushStrength), whatever the bomb's place in the world. The bomb removes itself 2 s later.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace game {

class Bomb : public engine::Component {
public:
    static constexpr float kFuseSeconds = 3.0f;     // scaled time
    static constexpr float kEffectSeconds = 2.0f;   // scaled time
    static constexpr float kDamage = 30.0f;
    static constexpr float kMultiplier = 2.0f;

    float Radius = 20.0f;  // world units
    engine::TemplateRef ExplodeEffect;
    engine::Ref<engine::AudioSource> BombAudio;
    std::string BombExplodeSound;  // clip name
    float PushStrength = 10.0f;    // the push handed with the damage, metres per second

    static void Describe(engine::Describer<Bomb>& d);
    void OnFirstFrame() override;
    // Hit boxes damaged by the explosion (after it).
    int HitBoxesDamaged() const { return damaged_; }

private:
    engine::Routine Countdown();
    void Explode();
    int damaged_ = 0;
};

}  // namespace game

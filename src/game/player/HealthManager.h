#pragma once
// The syringe: when its object is shown (WeaponManager.ActiveSyringe) it plays the healing
// animation, restores the player to MaxHealth, uses one medic box and draws the previous weapon.
#include <string>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace game {

class WeaponManager;
class PlayerHealth;

class HealthManager : public engine::Component {
public:
    engine::Ref<engine::AnimationController> HandAnim;
    engine::Ref<engine::AudioSource> GunAudio;
    std::string fireSound;  // the injection sound
    engine::Ref<WeaponManager> WM;
    engine::Ref<PlayerHealth> PH;

    static void Describe(engine::Describer<HealthManager>& d);
    void OnEnable() override;

private:
    engine::Routine Heal();
};

}  // namespace game

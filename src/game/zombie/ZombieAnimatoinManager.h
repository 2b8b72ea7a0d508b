#pragma once
// Starts a zombie's attack animations: root motion on, the zombie frozen while it plays.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class ZombieManager;

class ZombieAnimatoinManager : public engine::Component {
public:
    engine::Ref<ZombieManager> ZM;

    static void Describe(engine::Describer<ZombieAnimatoinManager>& d);
    void OnCreate() override;
    // `AttackAnimation`: an animation-controller state name.
    void PlayAttackAnimation(std::string AttackAnimation);
};

}  // namespace game

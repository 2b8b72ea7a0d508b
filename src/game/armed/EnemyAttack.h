#pragma once
// A melee hit volume (a zombie's striking volume, a creature's attack object): a collider tagged
// "Player" entering the trigger takes DamageAmount through its PlayerHealth.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class EnemyAttack : public engine::Component {
public:
    float DamageAmount = 10.0f;

    static void Describe(engine::Describer<EnemyAttack>& d);
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game

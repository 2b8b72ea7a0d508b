#pragma once
// The health of a second, non-player character of a cinematic or level (tag "PlayerTwo"), which
// armed enemies can shoot: every simulated bullet that reaches it takes 30. Health never goes below 0.
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace game {

class PlayerTwoManager : public engine::Component {
public:
    float currentHealth = 100.0f;
    bool isDead = false;

    static void Describe(engine::Describer<PlayerTwoManager>& d);
    void SendDamage(float Amount);
};

}  // namespace game

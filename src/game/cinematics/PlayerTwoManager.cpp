/*
 * Takes damage off a health pool and sets isDead once the pool is used up; nothing here clears
 * that flag.
 */
#include "game/cinematics/PlayerTwoManager.h"

namespace game {

void PlayerTwoManager::Describe(engine::Describer<PlayerTwoManager>& d) {
    d.Field("currentHealth", &PlayerTwoManager::currentHealth);
    d.Field("isDead", &PlayerTwoManager::isDead);
    d.Method("SendDamage", &PlayerTwoManager::SendDamage);
}

void PlayerTwoManager::SendDamage(float Amount) {
    currentHealth -= Amount;
    // With 10 left, a hit of 30 gives -20, which is stored as 0.
    if (currentHealth <= 0.0f) {
        currentHealth = 0.0f;
        isDead = true;
    }
}

}  // namespace game

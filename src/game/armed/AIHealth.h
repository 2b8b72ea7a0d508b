#pragma once
// Health shared by zombies and armed agents; GetDamage is the single damage entry point. Each hit
// starts a brightness flash of the body; the hit that empties health counts the kill (episode
// statistics and a running wave), stores the enemy's progress flag, sends it into its dead state
// with a push, and saves the game. The kill is counted once, however many hits land after it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/MeshRenderer.h"

namespace game {

class ZombieManager;
class DeadState;
class AIAgent;

class AIHealth : public engine::Component {
public:
    engine::Ref<ZombieManager> ZM;  // zombies only
    float MaxHealth = 100.0f;
    float CurrentHealth = 100.0f;  // may go below 0
    float BlinckIntencity = 0.0f;  // extra brightness at the start of a flash
    float BlinckDuration = 0.1f;   // seconds
    float blinkTime = 0.0f;        // seconds left of the flash (negative afterwards)
    engine::Ref<engine::MeshRenderer> SM;
    // The renderers that flash (our renderers carry one material each; the body's parts are
    // separate renderers). Every frame they are held at brightness 1 outside a flash.
    std::vector<engine::Ref<engine::MeshRenderer>> Mat;
    bool Killed = false;
    engine::Ref<DeadState> deadState;
    engine::Ref<AIAgent> shooterState;  // armed agents only

    static void Describe(engine::Describer<AIHealth>& d);
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    void GetDamage(float DamageAmount, engine::Vec3 Direction, float Multiplier);
    void Die(engine::Vec3 ForceDirection);
};

}  // namespace game

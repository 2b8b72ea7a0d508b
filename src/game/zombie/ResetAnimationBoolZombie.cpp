/*
 * Ends a zombie's action when the animation enters a state with this behaviour, which lets
 * AttackState move on.
 */
#include "game/zombie/ResetAnimationBoolZombie.h"

#include "engine/animation/AnimationController.h"
#include "engine/core/Log.h"
#include "game/zombie/ZombieManager.h"

namespace game {

void ResetAnimationBoolZombie::OnStateEnter(engine::AnimationController& controller, std::string_view, int) {
    ZombieManager* z = controller.GetComponent<ZombieManager>();
    if (!z) return;
    z->IsPerformingAction = false;
    // Without this test, other actions ending here would also count as finished attacks.
    if (z->isAttacking) {
        engine::Log::Info("Resetting ");
        z->hasPerformedAttack = true;
    }
    if (engine::Collider* w = z->WeaponCollider.Get()) w->SetEnabled(false);
}

}  // namespace game

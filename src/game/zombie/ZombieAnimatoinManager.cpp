/*
 * Puts a zombie into an attack animation: OnCreate finds the ZombieManager on the same object, and
 * PlayAttackAnimation works through it, raising the shared IsPerformingAction flag that makes the
 * roaming state stand still.
 */
#include "game/zombie/ZombieAnimatoinManager.h"

#include "game/zombie/ZombieManager.h"

namespace game {

void ZombieAnimatoinManager::Describe(engine::Describer<ZombieAnimatoinManager>& d) {
    d.Field("ZM", &ZombieAnimatoinManager::ZM);
    d.Method("PlayAttackAnimation", &ZombieAnimatoinManager::PlayAttackAnimation);
}

void ZombieAnimatoinManager::OnCreate() { ZM = Object().GetComponent<ZombieManager>(); }

void ZombieAnimatoinManager::PlayAttackAnimation(std::string AttackAnimation) {
    ZombieManager* z = ZM.Get();
    if (!z) return;
    engine::AnimationController* a = z->anim.Get();
    if (a) a->applyRootMotion = true;
    z->IsPerformingAction = true;
    if (a) a->CrossFade(AttackAnimation, 0.2f);
}

}  // namespace game

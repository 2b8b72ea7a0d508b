/*
 * Runs one attack from choice to finish. Tick holds the zombie still during an action, otherwise
 * picks an attack if none is chosen or launches the chosen one once the cooldown is over. It then
 * stays current until ResetAnimationBoolZombie sets hasPerformedAttack, clears the flags and
 * returns the attack-back state.
 */
#include "game/zombie/AttackState.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/zombie/AttackBackState.h"
#include "game/zombie/ZombieAnimatoinManager.h"
#include "game/zombie/ZombieEffectManager.h"
#include "game/zombie/ZombieManager.h"

namespace game {

void AttackState::Describe(engine::Describer<AttackState>& d) {
    d.Inherit<State>();
    d.Field("BackfromAttackState", &AttackState::BackfromAttackState);
    d.Field("AttacksActions", &AttackState::AttacksActions);
    d.Field("PotentialAttackActions", &AttackState::PotentialAttackActions);
    d.Field("CurrentAttackAction", &AttackState::CurrentAttackAction);
}

void AttackState::OnCreate() { BackfromAttackState = Object().GetComponent<AttackBackState>(); }

State* AttackState::Tick(ZombieManager& ZM) {
    if (ZM.IsPerformingAction) {
        HoldStill(ZM);
        return this;
    }
    if (!ZM.hasPerformedAttack) {
        if (ZM.AttackCoolDownTime <= 0.0f) {
            // Choosing and launching take separate steps: the first only fills
            // CurrentAttackAction, and a later one finds it set and attacks.
            if (!CurrentAttackAction) {
                GetNewAttack(ZM);
                engine::Log::Info("Null Current Attack");
            } else {
                AttackTarget(ZM);
                engine::Log::Info("Attacking Current  Target");
            }
        }
        if (!ZM.hasPerformedAttack) return this;
    }
    engine::Log::Info("Return State");
    ResetStateFlags(ZM);
    return BackfromAttackState.Get();
}

void AttackState::GetNewAttack(ZombieManager& ZM) {
    for (const auto& action : AttacksActions) {
        if (!action) continue;  // an entry whose asset failed to load was reported by the loader
        // Assigned before the fit test, so that the last non-null entry remains when nothing fits.
        CurrentAttackAction = action;
        // Limits are inclusive: for distances 1 to 2, a target at exactly 2 fits if its angle does
        // too.
        if (action->MinimumAttackDistance <= ZM.DistanceToTarget && ZM.DistanceToTarget <= action->MaximumAttackDistance &&
            action->MinimumAttackAnlge <= ZM.AnglefromCurrentTarget &&
            ZM.AnglefromCurrentTarget <= action->MaximumAttackAnlge)
            PotentialAttackActions.push_back(action);
    }
    // Drawn before the empty test, so a random call is made even when no action fits.
    const int pick = engine::Random::Range(0, static_cast<int>(PotentialAttackActions.size()));
    if (PotentialAttackActions.empty()) return;  // the last listed action is the fallback
    CurrentAttackAction = PotentialAttackActions[pick];
    PotentialAttackActions.clear();
}

void AttackState::AttackTarget(ZombieManager& ZM) {
    if (!CurrentAttackAction) {
        engine::Log::Warning("Zombie is attempting to attack not no Attack State Available");
        return;
    }
    ZM.isAttacking = true;
    // Enabled for the strike; ResetAnimationBoolZombie disables it again.
    if (engine::Collider* w = ZM.WeaponCollider.Get()) w->SetEnabled(true);
    ZM.AttackCoolDownTime = CurrentAttackAction->AttackCoolDownTime;
    if (ZombieAnimatoinManager* m = ZM.zombieanimationmanager.Get())
        m->PlayAttackAnimation(CurrentAttackAction->AttackAnimation);
    // Not the same flag as isAttacking: PursueTargetState sets this one on handover, and clearing
    // it here starts the sound loop once per handover.
    if (ZM.isattacking) {
        ZM.isattacking = false;
        StartLoop(ZM, ZM.attack);
    }
}

void AttackState::ResetStateFlags(ZombieManager& ZM) {
    if (ZombieEffectManager* e = ZM.ZombieEffect.Get()) e->BackFromAttack();
    // If this stayed set, the next visit would skip the launch and return to the attack-back state
    // at once.
    ZM.hasPerformedAttack = false;
    ZM.isAttacking = false;
}

}  // namespace game

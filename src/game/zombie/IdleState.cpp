/*
 * Checks for a known target before looking for one, so a target found by CheckVisibility leads to
 * pursuit on a later step.
 */
#include "game/zombie/IdleState.h"

#include "engine/core/Log.h"
#include "game/zombie/PursueTargetState.h"
#include "game/zombie/ZombieManager.h"

namespace game {

void IdleState::Describe(engine::Describer<IdleState>& d) {
    d.Inherit<State>();
    d.Field("_pursuetargetState", &IdleState::_pursuetargetState);
}

void IdleState::OnCreate() { _pursuetargetState = Object().GetComponent<PursueTargetState>(); }

State* IdleState::Tick(ZombieManager& ZM) {
    if (ZM.currentTarget) {
        engine::Log::Info("We Have FOund A Target");
        ZM.isAngry = true;
        return _pursuetargetState.Get();
    }
    ZM.CheckVisibility(ZM);
    if (ZM.isIdle) {
        // Cleared so that the loop is not restarted on each step; WaitState sets it again.
        ZM.isIdle = false;
        StartLoop(ZM, ZM.normal);
    }
    return this;
}

}  // namespace game

/*
 * Counts the waiting time while keeping the agent's speed at zero and looking for a target, then
 * returns the roaming state.
 */
#include "game/zombie/WaitState.h"

#include "engine/core/Time.h"
#include "game/zombie/WayPointRoamState.h"
#include "game/zombie/ZombieManager.h"

namespace game {

void WaitState::Describe(engine::Describer<WaitState>& d) {
    d.Inherit<State>();
    d.Field("RoamState", &WaitState::RoamState);
    d.Field("currentTime", &WaitState::currentTime);
}

void WaitState::OnCreate() { RoamState = Object().GetComponent<WayPointRoamState>(); }

State* WaitState::Tick(ZombieManager& ZM) {
    // Tested before time is added, so a wait of 0 leaves on the first step without looking around.
    if (!(currentTime < ZM.TimeTiWaitOnCurrentNode)) {
        currentTime = 0.0f;
        ZM.isIdle = true;
        return RoamState.Get();
    }
    currentTime += engine::Time::DeltaTime();
    SetVertical(ZM, 2.0f);
    SetAgentSpeed(ZM, 0.0f);
    ZM.CheckVisibility(ZM);
    if (ZM.isAngry) {
        // Cleared so that the angry loop starts once, not on each step.
        ZM.isAngry = false;
        StartLoop(ZM, ZM.Angry);
    }
    return this;
}

}  // namespace game

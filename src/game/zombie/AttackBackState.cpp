/*
 * Adds up step time until it exceeds BackTime, then switches the agent on and returns the pursuit
 * state found on the same object at creation.
 */
#include "game/zombie/AttackBackState.h"

#include "engine/core/Time.h"
#include "game/zombie/PursueTargetState.h"
#include "game/zombie/ZombieManager.h"

namespace game {

void AttackBackState::Describe(engine::Describer<AttackBackState>& d) {
    d.Inherit<State>();
    d.Field("CurrentTime", &AttackBackState::CurrentTime);
    d.Field("BackTime", &AttackBackState::BackTime);
    d.Field("pursueState", &AttackBackState::pursueState);
}

void AttackBackState::OnCreate() { pursueState = Object().GetComponent<PursueTargetState>(); }

State* AttackBackState::Tick(ZombieManager& ZM) {
    CurrentTime += engine::Time::DeltaTime();
    if (CurrentTime > BackTime) {
        // Reset on leaving, because this same component times the pause after the next attack too.
        CurrentTime = 0.0f;
        SetAgentOn(ZM, true);
        return pursueState.Get();
    }
    return this;
}

}  // namespace game

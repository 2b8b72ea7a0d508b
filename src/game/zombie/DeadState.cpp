/*
 * Carries out the death once, on the first step that finds isAlive set; clearing that flag stops
 * later steps from repeating the push.
 */
#include "game/zombie/DeadState.h"

#include "engine/core/Log.h"
#include "game/zombie/ZombieManager.h"

namespace game {

void DeadState::Describe(engine::Describer<DeadState>& d) {
    d.Inherit<State>();
    d.Field("ForceDirection", &DeadState::ForceDirection);
    d.Field("Force", &DeadState::Force);
}

void DeadState::OnCreate() {}

State* DeadState::Tick(ZombieManager& ZM) {
    if (ZM.isAlive) {
        engine::Log::Info("Dead");
        ZM.isAlive = false;
        if (RagdollBody* rd = ZM.RD.Get()) rd->ActiveRagdoll();
        SetAgentOn(ZM, false);
        ForceDirection.y = 2.0f;
        // The upward part ignores ForceDirection.y: Force 3 with x 1 and z 0 gives (3, 6, 0).
        if (RagdollBody* rd = ZM.RD.Get())
            rd->AddDieForce(engine::Vec3(Force * ForceDirection.x, 2.0f * Force, Force * ForceDirection.z));
    }
    return this;
}

}  // namespace game

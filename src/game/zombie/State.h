#pragma once
// Base of the zombie states. Once per physics step ZombieManager calls Tick on its current state;
// Tick acts on the zombie and returns the state that must be current after this step (itself to
// stay, null to keep the current one).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace game {

class ZombieManager;

class State : public engine::Component {
public:
    static void Describe(engine::Describer<State>& d);
    virtual State* Tick(ZombieManager& ZM);

protected:
    // Shared steps of the states.
    static void SetVertical(ZombieManager& ZM, float value);  // damped over 0.2 s
    static void HoldStill(ZombieManager& ZM);                 // agent off, "Vertical" toward 0
    static void SetAgentOn(ZombieManager& ZM, bool on);
    static void SetAgentSpeed(ZombieManager& ZM, float speed);
    static void TurnToward(ZombieManager& ZM, const engine::Vec3& target);
    static void StartLoop(ZombieManager& ZM, const std::string& clip);
};

}  // namespace game

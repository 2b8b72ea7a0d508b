/*
 * Stops the agent and looks around every update; a sighting inside CheckVisibility makes the
 * switch to Chase.
 */
#include "game/armed/AIIdleState.h"

#include "game/armed/AIAgent.h"

namespace game {

void AIIdleState::Enter(AIAgent&) {}

void AIIdleState::Update(AIAgent& agent) {
    agent.SetSpeed(0.0f);
    agent.CheckVisibility();
}

void AIIdleState::Exit(AIAgent&) {}

}  // namespace game

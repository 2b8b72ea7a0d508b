/*
 * Keeps one state object per id and passes updates and changes to it; an empty slot is skipped, so
 * a change to an unregistered id still takes effect.
 */
#include "game/armed/AIStateMachine.h"

namespace game {

void AIStateMachine::RegisterState(std::unique_ptr<AIState> state) {
    if (!state) return;
    const int id = static_cast<int>(state->GetId());
    if (id < 0 || id >= kAIStateCount) return;
    aIStates[id] = std::move(state);
}

AIState* AIStateMachine::GetState(AIStateID stateID) {
    const int id = static_cast<int>(stateID);
    return id >= 0 && id < kAIStateCount ? aIStates[id].get() : nullptr;
}

void AIStateMachine::Update() {
    if (AIState* s = GetState(CurrentstateID)) s->Update(*agent);
}

void AIStateMachine::ChangeState(AIStateID newstate) {
    if (dead_) return;
    if (AIState* s = GetState(CurrentstateID)) s->Exit(*agent);
    CurrentstateID = newstate;
    // Latched before Enter, so a change requested from inside the dead state's own Enter is
    // already ignored.
    if (newstate == AIStateID::Dead) dead_ = true;
    if (AIState* s = GetState(newstate)) s->Enter(*agent);
}

}  // namespace game

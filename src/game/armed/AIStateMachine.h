#pragma once
// An armed agent's state machine: one slot per AIStateID. Changing to the current state exits and
// re-enters it. The dead state is final: once entered, every further change is ignored (a corpse is
// never pulled back into a chase by a late hit or a scene event).
#include <array>
#include <memory>

#include "game/armed/AIState.h"

namespace game {

class AIStateMachine {
public:
    std::array<std::unique_ptr<AIState>, kAIStateCount> aIStates;
    AIAgent* agent = nullptr;  // the owner; the machine lives inside it
    AIStateID CurrentstateID = AIStateID::Idle;

    explicit AIStateMachine(AIAgent& owner) : agent(&owner) {}

    void RegisterState(std::unique_ptr<AIState> state);
    AIState* GetState(AIStateID stateID);
    void Update();
    void ChangeState(AIStateID newstate);

private:
    bool dead_ = false;
};

}  // namespace game

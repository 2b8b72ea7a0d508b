#pragma once
// One state of an armed agent's machine. The states are plain objects, one of each per agent, held
// by its AIStateMachine in a slot per AIStateID.
namespace game {

class AIAgent;

enum class AIStateID { Idle = 0, WayPoint = 1, Chase = 2, Attack = 3, Melee = 4, Dead = 5 };
inline constexpr int kAIStateCount = 6;

class AIState {
public:
    virtual ~AIState() = default;
    virtual AIStateID GetId() = 0;
    virtual void Enter(AIAgent& agent) = 0;
    virtual void Update(AIAgent& agent) = 0;
    virtual void Exit(AIAgent& agent) = 0;
};

}  // namespace game

/*
 * Walks the agent round its nodes in a loop, looking for a target before each step, and can hold
 * it at a node until waitTime has passed.
 */
#include "game/armed/AIWayPointState.h"

#include "engine/core/Time.h"
#include "game/armed/AIAgent.h"

namespace game {

void AIWayPointState::Enter(AIAgent&) {}

void AIWayPointState::Update(AIAgent& agent) {
    agent.CheckVisibility();
    // Perception may have switched to the chase; this frame's patrol step is then dropped.
    if (agent.StateId() != AIStateID::WayPoint) return;
    engine::SceneObject* node = agent.CurrentNodeObject();
    if (!node) {
        agent.SetSpeed(0.0f);
        return;
    }
    const engine::Vec3 p = node->Transform().Position();
    agent.SetDestination(p);
    agent.SetSpeed(agent.Config().WalkSpeed);
    // Within one unit counts as arrived, so the agent need not hit the node's exact position.
    if (glm::length(agent.Transform().Position() - p) < 1.0f) {
        if (agent.StopAtWayPoint) {
            agent.CurrentTime += engine::Time::DeltaTime();
            if (!agent.isGrowlingg) {
                if (engine::AudioSource* a = agent.AIAudio.Get(); a && !agent.Growl.empty())
                    a->PlayOneShot(agent.Growl);
                agent.isGrowlingg = true;
            }
            // Returning early keeps CurrentNode unchanged, so the wait goes on next frame. The
            // timer is zeroed only when the wait ends, ready for the next node.
            if (agent.CurrentTime < agent.Config().waitTime) {
                agent.FaceTowardWayPoint();
                return;
            }
            agent.CurrentTime = 0.0f;
        }
        agent.CurrentNode += 1;
        // Wraps to the start: with three nodes, index 2 is followed by 0.
        if (agent.CurrentNode >= static_cast<int>(agent.Nodes.size())) agent.CurrentNode = 0;
    }
    agent.FaceTowardWayPoint();
}

void AIWayPointState::Exit(AIAgent&) {}

}  // namespace game

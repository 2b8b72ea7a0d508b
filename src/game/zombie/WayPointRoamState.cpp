/*
 * Moves a zombie from waypoint to waypoint with its navigation agent and names the state that
 * follows through the pointer Tick returns. Tick first measures and walks, then looks for the
 * player, and only then tests for arrival, so a sighting wins over a waypoint reached in the same
 * step. The route and the index into it live on ZombieManager; this state keeps just the last
 * measured distance and the references to its two successors.
 */
#include "game/zombie/WayPointRoamState.h"

#include "engine/nav/NavAgent.h"
#include "game/zombie/PursueTargetState.h"
#include "game/zombie/WaitState.h"
#include "game/zombie/ZombieManager.h"

namespace game {

void WayPointRoamState::Describe(engine::Describer<WayPointRoamState>& d) {
    d.Inherit<State>();
    d.Field("DistanceToCurrentNode", &WayPointRoamState::DistanceToCurrentNode);
    d.Field("_pursueState", &WayPointRoamState::_pursueState);
    d.Field("_waitState", &WayPointRoamState::_waitState);
}

void WayPointRoamState::OnCreate() {
    _pursueState = Object().GetComponent<PursueTargetState>();
    _waitState = Object().GetComponent<WaitState>();
}

void WayPointRoamState::MoveZombieToWayPoints(ZombieManager& ZM) {
    engine::SceneObject* node = ZM.CurrentNodeObject();
    if (!node) return;
    const engine::Vec3 p = node->Transform().Position();
    DistanceToCurrentNode = glm::length(p - ZM.Transform().Position());
    if (engine::NavAgent* a = ZM.Zombieagent.Get()) {
        a->SetDestination(p);
        a->SetSpeed(ZM.WalkSpeed);
    }
    SetVertical(ZM, 1.0f);
}

void WayPointRoamState::FaceWayPoint(ZombieManager& ZM) {
    if (engine::SceneObject* node = ZM.CurrentNodeObject()) TurnToward(ZM, node->Transform().Position());
}

State* WayPointRoamState::Tick(ZombieManager& ZM) {
    // While an action animation plays, the step ends here: no walking, no search for the player,
    // no change of state.
    if (ZM.IsPerformingAction) {
        SetVertical(ZM, 0.0f);
        SetAgentOn(ZM, false);
        return this;
    }
    SetAgentOn(ZM, true);
    // A waypoint that cannot be reached from content (index out of range, destroyed node) is
    // skipped: the zombie stands and keeps looking instead of walking to a stale distance.
    const bool haveNode = ZM.CurrentNodeObject() != nullptr;
    if (haveNode) {
        MoveZombieToWayPoints(ZM);
        FaceWayPoint(ZM);
    }
    ZM.CheckVisibility(ZM);
    if (ZM.isIdle) {
        ZM.isIdle = false;
        StartLoop(ZM, ZM.normal);
    }
    if (ZM.currentTarget) {
        ZM.isAngry = true;
        return _pursueState.Get();
    }
    // haveNode keeps a distance measured in an earlier step from counting as an arrival. The index
    // moves on before the wait starts; with three nodes, arriving at index 2 gives 3, which wraps
    // to 0.
    if (haveNode && DistanceToCurrentNode < 1.0f) {
        ZM.CurrentNode += 1;
        if (ZM.CurrentNode >= static_cast<int>(ZM.Nodes.size())) ZM.CurrentNode = 0;
        ZM.isAngry = true;
        return _waitState.Get();
    }
    return this;
}

}  // namespace game

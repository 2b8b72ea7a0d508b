#pragma once
// An ambient animal walking a loop of waypoints with a navigation agent, optionally pausing at each.
// With no waypoints it stands idle.
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/nav/NavAgent.h"

namespace game {

class AnimalMovement : public engine::Component {
public:
    enum class Motion : int { Idle = 0, Waypoint = 1, wait = 2 };
    static constexpr float kTurnRate = 5.0f;  // slerp factor per second

    engine::Ref<engine::NavAgent> agent;
    engine::Ref<engine::AnimationController> anim;
    float Speed = 1.0f;
    float waitTime = 0.0f;
    float currentTime = 0.0f;
    float NodeRadiusCheckDistance = 0.5f;
    int currentWayPoint = 0;
    std::vector<engine::Ref<engine::SceneObject>> WayPoints;
    bool waitOnNode = false;
    Motion motion = Motion::Idle;

    static void Describe(engine::Describer<AnimalMovement>& d);
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void SetAnim(const char* name, bool on);
    void Stop();
    void TurnTowards(const engine::Vec3& target);
};

}  // namespace game

NN_ENUM_NAMES(game::AnimalMovement::Motion, "Idle", "Waypoint", "wait");

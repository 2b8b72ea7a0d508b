/*
 * Drives an animal with a small state machine: each frame Waypoint steers the agent to the current
 * point, and on arrival moves the index on and may hand over to wait, which counts time and hands
 * back. The state lives in motion, currentWayPoint and currentTime. OnFirstFrame has to find the
 * agent and animator first.
 */
#include "game/interactables/AnimalMovement.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace game {

void AnimalMovement::Describe(engine::Describer<AnimalMovement>& d) {
    d.Field("agent", &AnimalMovement::agent);
    d.Field("anim", &AnimalMovement::anim);
    d.Field("Speed", &AnimalMovement::Speed);
    d.Field("waitTime", &AnimalMovement::waitTime);
    d.Field("currentTime", &AnimalMovement::currentTime);
    d.Field("NodeRadiusCheckDistance", &AnimalMovement::NodeRadiusCheckDistance);
    d.Field("currentWayPoint", &AnimalMovement::currentWayPoint);
    d.Field("WayPoints", &AnimalMovement::WayPoints);
    d.Field("waitOnNode", &AnimalMovement::waitOnNode);
    d.Field("motion", &AnimalMovement::motion);
}

void AnimalMovement::OnFirstFrame() {
    agent = GetComponent<engine::NavAgent>();
    anim = Object().GetComponentInChildren<engine::AnimationController>(true);
    // Overrides any motion set in the scene: the waypoint list alone decides how the animal
    // starts.
    motion = WayPoints.empty() ? Motion::Idle : Motion::Waypoint;
}

void AnimalMovement::SetAnim(const char* name, bool on) {
    // The parameter check lets an animator without "Run" or "Idle" be used as it is.
    if (engine::AnimationController* a = anim.Get(); a && a->HasParameter(name)) a->SetBool(name, on);
}

void AnimalMovement::Stop() {
    // Nothing has to restore the speed after a pause, because the Waypoint state sets it again
    // every frame.
    if (engine::NavAgent* a = agent.Get()) a->SetSpeed(0.0f);
}

// Turns about the vertical axis only. The direction is normalised before its height is dropped, so
// the second length test measures how far it leans from the vertical, not the distance.
void AnimalMovement::TurnTowards(const engine::Vec3& target) {
    engine::Vec3 d = target - Transform().Position();
    if (glm::length(d) < 1e-5f) return;
    d = glm::normalize(d);
    d.y = 0.0f;
    // Straight above or below, or standing on the waypoint: no heading to turn to.
    if (glm::length(d) < 1e-4f) return;
    const engine::Quat look = engine::LookRotation(glm::normalize(d));
    // At 60 frames per second the factor is about 0.083, an easing turn. From a frame time of 0.2
    // s on it is capped at 1, so the turn cannot overshoot.
    const float t = std::min(1.0f, engine::Time::DeltaTime() * kTurnRate);
    Transform().SetRotation(glm::slerp(Transform().Rotation(), look, t));
}

void AnimalMovement::OnFrame() {
    switch (motion) {
        case Motion::Idle:
            Stop();
            SetAnim("Idle", true);
            break;
        case Motion::Waypoint: {
            if (WayPoints.empty()) {
                motion = Motion::Idle;
                break;
            }
            // An index outside the list, for instance from scene data, starts the loop over at the
            // first point.
            if (currentWayPoint < 0 || currentWayPoint >= static_cast<int>(WayPoints.size()))
                currentWayPoint = 0;
            engine::SceneObject* wp = WayPoints[static_cast<size_t>(currentWayPoint)].Get();
            if (!wp) break;
            const engine::Vec3 target = wp->Transform().Position();
            if (engine::NavAgent* a = agent.Get()) {
                a->SetSpeed(Speed);
                a->SetDestination(target);
            }
            SetAnim("Run", true);
            SetAnim("Idle", false);
            TurnTowards(target);
            // The distance includes height, so a waypoint placed well above or below the agent's
            // path may never count as reached.
            if (glm::length(target - Transform().Position()) < NodeRadiusCheckDistance) {
                // The modulo closes the loop: with three points, index 2 goes back to 0.
                currentWayPoint = (currentWayPoint + 1) % static_cast<int>(WayPoints.size());
                if (waitOnNode) motion = Motion::wait;
            }
            break;
        }
        case Motion::wait:
            Stop();
            SetAnim("Idle", true);
            SetAnim("Run", false);
            currentTime += engine::Time::DeltaTime();
            // Clearing the timer gives the next stop its full pause. With a waitTime of 0 the
            // pause lasts a single frame.
            if (currentTime >= waitTime) {
                currentTime = 0.0f;
                motion = Motion::Waypoint;
            }
            break;
    }
}

}  // namespace game

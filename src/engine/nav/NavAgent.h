#pragma once
// A navigation agent: walks its object over the navmesh toward a destination, steering around the
// other agents of the crowd. The crowd moves once per physics step (after every OnPhysicsStep), so
// a destination set in OnPhysicsStep is acted on in the same step; the object's position and, by
// default, its rotation (toward its velocity) are written then.
//
// Switched on (enabled and active), the agent joins the crowd at the navmesh point nearest its
// object; switched off it leaves the crowd, its object stays where it is, and destinations are
// ignored. Moving the object from game code moves the agent there (the path is planned again).
//
// Destinations are planned asynchronously: a new one is handed to the crowd at its next step (a few
// steps later when a whole horde is re-targeted at once), and a full path search may take a few
// more steps for long routes; PathPending() tells. A destination that only drifted a little from
// the one being walked to keeps the current path and just moves its end.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class NavSystem;

class NavAgent : public Component {
public:
    NavAgent() = default;
    ~NavAgent() override;
    static void Describe(Describer<NavAgent>& d);

    // ---- Destination ----------------------------------------------------------------------------
    // Walks toward the navmesh point nearest `target`. False, and ignored, while the agent is
    // switched off or not on a navmesh; false with one error line for a non-finite target.
    bool SetDestination(const Vec3& target);
    // The last destination accepted (the agent's position when none was).
    Vec3 Destination() const;
    // Forgets the destination; the agent slows to a stop.
    void ResetPath();
    // Moves the agent (and its object, if UpdatePosition) to the navmesh point nearest `position`
    // at once, keeping its destination. False when switched off, off the navmesh or not finite.
    bool Warp(const Vec3& position);

    // ---- Tuning (any time; applied at the next step) --------------------------------------------
    float Speed() const { return speed_; }  // metres per second; 0 stops the agent
    void SetSpeed(float metresPerSecond);
    float AngularSpeed() const { return angularSpeed_; }  // degrees per second, turning toward velocity
    void SetAngularSpeed(float degreesPerSecond);
    float Acceleration() const { return acceleration_; }  // metres per second squared, speeding and braking
    void SetAcceleration(float metresPerSecondSquared);
    // The agent stops once its remaining path is this short (metres).
    float StoppingDistance() const { return stoppingDistance_; }
    void SetStoppingDistance(float metres);
    float Radius() const { return radius_; }  // metres, for avoiding other agents
    void SetRadius(float metres);
    float Height() const { return height_; }  // metres
    void SetHeight(float metres);
    // Stopped: the agent brakes and holds still but keeps its path; clearing it walks on.
    bool IsStopped() const { return isStopped_; }
    void SetIsStopped(bool stopped) { isStopped_ = stopped; }
    // Whether the agent writes its position / rotation into the object's transform.
    bool UpdatePosition() const { return updatePosition_; }
    void SetUpdatePosition(bool on) { updatePosition_ = on; }
    bool UpdateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool on) { updateRotation_ = on; }

    // ---- State ------------------------------------------------------------------------------------
    // In the crowd (switched on and placed on a navmesh).
    bool IsOnNavMesh() const { return crowdIndex_ >= 0; }
    // Following a path toward the destination (possibly a partial one while the rest is planned).
    bool HasPath() const;
    // A path toward the latest destination is still being planned.
    bool PathPending() const;
    // Metres along the path to its end; 0 without a destination; infinity while no path exists
    // yet (pending) or none can be found. Cheap within a few corners of the end; farther away it
    // walks the whole path.
    float RemainingDistance() const;
    // Actual velocity of the last step, metres per second (zero when not on a navmesh).
    Vec3 Velocity() const;
    // The velocity the agent would like, before avoidance and acceleration limits.
    Vec3 DesiredVelocity() const;
    // The agent's simulated position (where it stands even when UpdatePosition is off).
    Vec3 NextPosition() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;
    bool Join();

    // Tuning (reflected).
    float speed_ = 3.5f;
    float angularSpeed_ = 120.0f;
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0.0f;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    bool isStopped_ = false;
    bool updatePosition_ = true;
    bool updateRotation_ = true;

    // Run-time state, kept by the NavSystem.
    NavSystem* system_ = nullptr;
    int slot_ = -1;           // index in the system's agent table
    int crowdIndex_ = -1;     // index in the crowd, -1 when not placed
    Vec3 destination_{0.0f};  // latest accepted destination
    Vec3 applied_{0.0f};      // destination the current path was planned to
    bool hasDestination_ = false;
    bool hasApplied_ = false;
    bool queued_ = false;          // waiting in the re-target queue
    bool deferred_ = false;        // waits for the crowd to finish planning the previous destination
    bool forceReplan_ = false;     // plan from scratch (after a warp or a new crowd)
    bool failed_ = false;          // the destination has no navmesh near it
    bool arrived_ = false;         // within the stopping distance: held still
    float speedCap_ = 1e30f;       // metres per second, braking to halt at the stopping distance
    float slid_ = 0;               // metres the path end was moved without a new search
    Vec3 lastWritten_{0.0f};       // position written into the transform
    uint64_t lastVersion_ = 0;     // transform version right after that write
    uint64_t placeSerial_ = 0;     // navmesh serial of the last failed placement
    uint64_t reportedSerial_ = 0;  // navmesh serial of the last "cannot place" line
    uint64_t placeVersion_ = 0;    // transform version of the last failed placement
    bool warnedNoSystem_ = false;
};

}  // namespace engine

#pragma once
// The navigation layer of the runtime: owns the scene's navmesh and the crowd of NavAgents.
//
// Frame hooks:
//   SceneUnloading  drops the old scene's navmesh (when building at scene load), so the new scene's
//                agents do not join a navmesh that is about to go.
//   SceneLoaded  builds the navmesh from the new scene's static colliders (the geometry source), or
//                has none when the scene has none; agents are placed on it.
//   PhysicsStep  after every OnPhysicsStep: applies queued destination changes (at most
//                retargetsPerStep), moves the crowd by the fixed step, writes agent poses back.
// Register one with the Runtime (AddSubsystem) after the physics system.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavSettings.h"

namespace engine {

class NavAgent;

namespace nav_internal {
struct CrowdImpl;
}

class NavSystem final : public Subsystem {
public:
    explicit NavSystem(NavSettings settings = {});
    ~NavSystem() override;
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    // The running runtime's navigation system, or null.
    static NavSystem* Find();

    const char* Name() const override { return "navigation"; }
    void PhysicsStep(float dt) override { Step(dt); }
    void SceneUnloading() override;
    void SceneLoaded() override;

    // ---- Navmesh ---------------------------------------------------------------------------------
    // Builds from the geometry source. A scene without static geometry gets no navmesh (quietly);
    // a build that fails logs one error line and leaves none. False when there is no navmesh.
    bool BuildFromScene();
    // Builds from the given geometry with Settings().build; false (one error line) on failure, and
    // the previous navmesh is dropped.
    bool Build(const NavGeometry& geometry);
    // Replaces the navmesh (null drops it). Agents switched on are placed again where they stand;
    // agents with nowhere to stand wait off the crowd until the navmesh reaches them.
    void SetNavMesh(std::unique_ptr<NavMeshData> mesh);
    const NavMeshData* Mesh() const { return mesh_.get(); }
    // Where BuildFromScene gets its geometry; by default the static colliders of the physics layer
    // on Settings().geometryMask.
    void SetGeometrySource(std::function<NavGeometry()> source) { geometrySource_ = std::move(source); }

    // ---- Crowd -----------------------------------------------------------------------------------
    // One crowd step of `dt` seconds (PhysicsStep calls it with the fixed step).
    void Step(float dt);
    const NavSettings& Settings() const { return settings_; }
    int AgentsOnNavMesh() const;
    int RetargetsWaiting() const { return static_cast<int>(queue_.size()); }
    // Milliseconds spent in the last step: applying destinations, the crowd itself, and reading
    // transforms in and writing poses out.
    struct StepTimings {
        double retarget = 0, crowd = 0, sync = 0;
    };
    const StepTimings& LastStepTimings() const { return timings_; }

private:
    friend class NavAgent;

    // Agent side (NavAgent calls these).
    void Register(NavAgent& a);
    void Unregister(NavAgent& a);
    bool RequestDestination(NavAgent& a, const Vec3& target);
    void ResetPath(NavAgent& a);
    bool Warp(NavAgent& a, const Vec3& position);
    bool HasPath(const NavAgent& a) const;
    bool PathPending(const NavAgent& a) const;
    float RemainingDistance(const NavAgent& a) const;
    Vec3 Velocity(const NavAgent& a) const;
    Vec3 DesiredVelocity(const NavAgent& a) const;
    Vec3 NextPosition(const NavAgent& a) const;

    void CreateCrowd(int capacity);
    bool Place(NavAgent& a, const Vec3& position, bool warnIfOff);
    void RemoveFromCrowd(NavAgent& a);
    void Enqueue(NavAgent& a);
    void ProcessRetargets();
    void Apply(NavAgent& a);
    void SyncParams(NavAgent& a);
    void WriteBack(NavAgent& a, float dt);
    float PathDistance(const NavAgent& a, float stopBelow) const;

    NavSettings settings_;
    std::unique_ptr<NavMeshData> mesh_;
    std::unique_ptr<nav_internal::CrowdImpl> crowd_;
    std::function<NavGeometry()> geometrySource_;
    std::vector<NavAgent*> slots_;  // registered agents; null = free slot
    std::vector<int> freeSlots_;
    std::vector<int> crowdToSlot_;  // crowd index -> slot, -1 when free
    std::deque<int> queue_;         // slots waiting for their destination to be applied
    uint64_t meshSerial_ = 0;
    StepTimings timings_;
    mutable std::vector<float> scratch_;  // straight-path points of distance queries
};

}  // namespace engine

#pragma once
// One episode's navmesh as the game builds it when the episode's environment is switched on: the
// static colliders of the scene that are then active (content activity, with the environment on),
// on the navigation settings' geometry layers, made into a navmesh by the engine's builder with the
// content's build settings. Doors, lever gates and lever water are left out: they open or drain in
// play. Queries answer what the checks ask: is a point within the player's reach of the walkable
// surface, where a trigger volume meets it, and whether one point can be walked to from another.
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavSettings.h"

namespace game {

// A box in the world (a trigger volume, or a collider's bounds).
struct WorldBox {
    engine::Vec3 center{0.0f};
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 halfExtents{0.0f};
};

class EpisodeNavmesh {
public:
    // How far from the walkable surface something the player must touch may be: horizontally, and
    // below / above the surface point (a pickup on a shelf, a switch on a wall). The player stands
    // at the edge of the surface (the agent radius from a wall) and the interaction ray reaches
    // 2.5 m from the eyes, so 2 m sideways keeps every such object in reach.
    static constexpr float kReach = 2.0f;
    static constexpr float kBelow = 1.0f;
    static constexpr float kAbove = 3.0f;

    using ObjectSet = std::unordered_set<const engine::SceneObject*>;

    // Builds from the scene roots with the `switchedOn` objects active (the environment; the wave's
    // blockers); objects in `opened` (and below them) are left out. Null when no navmesh could be
    // built (the builder has logged why).
    static std::unique_ptr<EpisodeNavmesh> Build(const std::vector<engine::SceneObject*>& roots,
                                                 const ObjectSet& switchedOn,
                                                 const std::unordered_set<const engine::SceneObject*>& opened,
                                                 const engine::NavSettings& settings);

    // The surface point within reach of `point` (see kReach), or nothing.
    std::optional<engine::Vec3> Near(const engine::Vec3& point) const;
    // Surface points within reach of `point` all around it (about a metre apart): where a player
    // could stand to touch it. The nearest point alone may be the top of the crate it lies on.
    std::vector<engine::Vec3> Around(const engine::Vec3& point) const;
    // Horizontal distance to the nearest surface within 20 m, for messages; nothing beyond.
    std::optional<float> HorizontalDistance(const engine::Vec3& point) const;
    // Surface points a player standing there would be inside `box` (its footprint widened by the
    // agent radius, its height reached by a standing player). Empty when the volume misses the surface.
    std::vector<engine::Vec3> PointsIn(const WorldBox& box) const;
    // A complete walking path from `from` to any of `to` (all surface points).
    bool Reaches(const engine::Vec3& from, const std::vector<engine::Vec3>& to) const;

    const engine::NavMeshData& Data() const { return *mesh_; }

private:
    std::unique_ptr<engine::NavMeshData> mesh_;
    float agentRadius_ = 0.5f;
    float agentHeight_ = 2.0f;
};

}  // namespace game

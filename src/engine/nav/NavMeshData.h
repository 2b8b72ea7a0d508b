#pragma once
// A built navmesh and the queries on it. Made by NavMeshBuilder; the running NavSystem owns the
// scene's one (reach it through NavMesh or NavSystem::Mesh()). Queries are main-thread only.
#include <memory>
#include <optional>

#include "engine/core/Math.h"
#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavQueryTypes.h"

namespace engine {

namespace nav_internal {
struct MeshImpl;
}

class NavMeshData {
public:
    struct Stats {
        int tiles = 0;  // tiles holding polygons
        int polygons = 0;
        int triangles = 0;         // input triangles used
        int skippedTriangles = 0;  // non-finite or badly indexed input
        double buildMilliseconds = 0;
    };

    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // The navmesh point nearest to `point` within `maxDistance` metres, or nothing.
    std::optional<NavHit> SamplePosition(const Vec3& point, float maxDistance) const;
    // Shortest path over the surface between the navmesh points nearest to `from` and `to` (each
    // searched within QueryExtents()). Cost grows with the polygons explored, at most
    // NavBuildSettings::maxPathNodes.
    NavPath CalculatePath(const Vec3& from, const Vec3& to) const;
    // Walks the surface in a straight line from `from` toward `to` (both projected on the navmesh):
    // the first wall met, or nothing when the way is clear. A start off the navmesh is a hit at the
    // start.
    std::optional<NavHit> Raycast(const Vec3& from, const Vec3& to) const;

    // Half sizes of the box searched around a point for the nearest navmesh (metres).
    Vec3 QueryExtents() const { return queryExtents_; }
    const NavBuildSettings& Settings() const { return settings_; }
    const Stats& GetStats() const { return stats_; }
    Vec3 BoundsMin() const { return boundsMin_; }
    Vec3 BoundsMax() const { return boundsMax_; }

    // The Detour objects, for the crowd and benchmarks (engine/nav/internal/DetourInternal.h).
    nav_internal::MeshImpl& Impl() const { return *impl_; }

private:
    friend class NavMeshBuilder;
    NavMeshData();

    std::unique_ptr<nav_internal::MeshImpl> impl_;
    NavBuildSettings settings_;
    Stats stats_;
    Vec3 queryExtents_{2.0f, 4.0f, 2.0f};
    Vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
};

}  // namespace engine

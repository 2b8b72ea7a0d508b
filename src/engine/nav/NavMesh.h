#pragma once
// Queries on the running scene's navmesh, through the runtime's NavSystem. Without a navigation
// system or a navmesh they find nothing.
#include <optional>

#include "engine/core/Math.h"
#include "engine/nav/NavQueryTypes.h"

namespace engine {

class NavMesh {
public:
    static bool IsAvailable();
    // The navmesh point nearest to `point` within `maxDistance` metres.
    static std::optional<NavHit> SamplePosition(const Vec3& point, float maxDistance);
    // The walking path between the navmesh points nearest to `from` and `to`.
    static NavPath CalculatePath(const Vec3& from, const Vec3& to);
    // The first wall met walking straight from `from` toward `to`; nothing when the way is clear.
    static std::optional<NavHit> Raycast(const Vec3& from, const Vec3& to);
};

}  // namespace engine

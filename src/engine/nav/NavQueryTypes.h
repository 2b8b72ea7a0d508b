#pragma once
// Results of navmesh queries.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct NavHit {
    Vec3 position{0.0f};  // on the navmesh surface
    Vec3 normal{0.0f};    // SamplePosition: up; Raycast: the wall's horizontal normal, facing the ray
    float distance = 0;   // metres from the query point (SamplePosition) or along the ray (Raycast)
};

enum class NavPathStatus {
    Complete,  // reaches the destination
    Partial,   // ends at the reachable point closest to the destination
    Invalid,   // no navmesh near the start or the end
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;  // start, turning points, end; empty when invalid
    float Length() const;
};

}  // namespace engine

/*
 * Gathers navmesh input from the physics layer, using one layer mask for both the triangle
 * geometry and the solid boxes.
 */
#include "engine/nav/internal/SceneGeometry.h"

#include <vector>

#include "engine/physics/Physics.h"

namespace engine::nav_internal {

NavGeometry CollectSceneGeometry(uint32_t layerMask) {
    NavGeometry g;
    Physics::CollectStaticGeometry(g.vertices, g.triangles, layerMask);
    // Physics fills StaticBox while the result holds NavBox, so boxes pass through this temporary
    // list.
    std::vector<StaticBox> boxes;
    Physics::CollectStaticBoxes(boxes, layerMask);
    g.solidBoxes.reserve(boxes.size());
    for (const StaticBox& b : boxes) g.solidBoxes.push_back(NavBox{b.center, b.rotation, b.halfExtents});
    return g;
}

}  // namespace engine::nav_internal

#pragma once
// World queries of the physics layer. Every query walks only the broadphase trees of the layers in
// its mask (one tree per layer), so its cost follows the colliders near the query on those layers,
// not the size of the level. Colliders moved by game code are picked up once per frame phase (the
// first query after a phase change re-reads the transforms that changed, and only those); call
// SyncTransforms() to see a move made earlier in the same phase. Setters, layer changes and fields
// written through reflection by tools (Component::OnFieldsWritten) apply at once; SyncTransforms()
// also compares every collider field by field. All functions are safe without a PhysicsSystem (they find nothing).
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Physics {
public:
    // World gravity, metres per second squared (default (0, -9.81, 0)).
    static Vec3 Gravity();
    static void SetGravity(const Vec3& g);

    // Closest hit along the ray. `direction` need not be unit length; a zero direction finds nothing.
    static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                             float maxDistance = kInfinity, uint32_t mask = Layers::kDefaultRaycast,
                                             QueryTriggers triggers = QueryTriggers::Ignore);
    // Every hit along the ray, nearest first; one hit per collider.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                              float maxDistance = kInfinity, uint32_t mask = Layers::kDefaultRaycast,
                                              QueryTriggers triggers = QueryTriggers::Ignore);
    // Closest hit on the segment from start to end.
    static std::optional<RaycastHit> Linecast(const Vec3& start, const Vec3& end,
                                              uint32_t mask = Layers::kDefaultRaycast,
                                              QueryTriggers triggers = QueryTriggers::Ignore);

    // Colliders whose shape overlaps the sphere (exact shape test, not bounds), on the mask's layers,
    // in ascending layer order.
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t mask = Layers::kAll,
                                                QueryTriggers triggers = QueryTriggers::Ignore);
    // Same, appending to `out` (cleared first) so a caller can reuse its storage.
    static void OverlapSphere(const Vec3& center, float radius, uint32_t mask, QueryTriggers triggers,
                              std::vector<Collider*>& out);
    static bool CheckSphere(const Vec3& center, float radius, uint32_t mask = Layers::kAll,
                            QueryTriggers triggers = QueryTriggers::Ignore);

    // A sphere swept along the direction; colliders the sphere overlaps at its start are not reported.
    static std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                float maxDistance = kInfinity, uint32_t mask = Layers::kDefaultRaycast,
                                                QueryTriggers triggers = QueryTriggers::Ignore);

    // Re-reads every collider whose transform, layer or shape fields changed. Queries and the
    // physics step do this on their own once per frame phase.
    static void SyncTransforms();

    // Static level geometry for navigation: the world triangles of every enabled, non-trigger collider
    // without a rigid body (character controllers excluded) on the mask's layers. Appends to the
    // vectors; `tris` holds three vertex indices per triangle, wound so that (b - a) x (c - a) points
    // out of the solid. Spheres and capsules are approximated by a few dozen triangles.
    static void CollectStaticGeometry(std::vector<Vec3>& verts, std::vector<int>& tris,
                                      uint32_t mask = Layers::kAll);
    // The oriented boxes of the same set's box colliders (footprints of solid obstacles).
    static void CollectStaticBoxes(std::vector<StaticBox>& boxes, uint32_t mask = Layers::kAll);

    static constexpr float kInfinity = 1e30f;
};

}  // namespace engine

/*
 * Forwards the static query functions to the world of the current PhysicsSystem. Queries and
 * geometry collection go through Ready, which brings stale transforms up to date first; gravity
 * and SyncTransforms reach the world directly. Without a system, queries return empty results and
 * setters do nothing. The trigger option is reduced to a bool on the way.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

using physics_internal::PhysicsWorld;

namespace {
// Returns null without a system, so each caller must test the result. A new query should get its
// world here, or it may see colliders where they were before game code moved them.
PhysicsWorld* Ready() {
    PhysicsSystem* s = PhysicsSystem::Current();
    if (!s) return nullptr;
    PhysicsWorld& w = s->Internal();
    w.SyncIfStale();
    return &w;
}
}  // namespace

Vec3 Physics::Gravity() {
    PhysicsSystem* s = PhysicsSystem::Current();
    // The fallback equals the default gravity, so code such as a character's fall works without a
    // system. A value set while there is no system is not kept.
    return s ? s->Internal().Gravity() : Vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const Vec3& g) {
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Internal().SetGravity(g);
}

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                           uint32_t mask, QueryTriggers triggers) {
    PhysicsWorld* w = Ready();
    if (!w) return std::nullopt;
    return w->Raycast(origin, direction, maxDistance, mask, triggers == QueryTriggers::Collide);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t mask, QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    if (PhysicsWorld* w = Ready()) w->RaycastAll(origin, direction, maxDistance, mask, triggers == QueryTriggers::Collide, out);
    return out;
}

std::optional<RaycastHit> Physics::Linecast(const Vec3& start, const Vec3& end, uint32_t mask,
                                            QueryTriggers triggers) {
    const Vec3 d = end - start;
    const float len = glm::length(d);
    // Written as a negated comparison so that a NaN length is rejected along with coinciding
    // points.
    if (!(len > 0.0f)) return std::nullopt;
    // The direction is passed unnormalised and the length limits the distance: from (0, 0, 0) to
    // (3, 0, 4) the direction is (3, 0, 4) and the limit 5.
    return Raycast(start, d, len, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, uint32_t mask,
                                              QueryTriggers triggers) {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, mask, triggers, out);
    return out;
}

void Physics::OverlapSphere(const Vec3& center, float radius, uint32_t mask, QueryTriggers triggers,
                            std::vector<Collider*>& out) {
    // Cleared before the world is looked up, so a reused vector holds no results of an earlier
    // query even when there is no system.
    out.clear();
    if (PhysicsWorld* w = Ready()) w->OverlapSphere(center, radius, mask, triggers == QueryTriggers::Collide, out);
}

bool Physics::CheckSphere(const Vec3& center, float radius, uint32_t mask, QueryTriggers triggers) {
    PhysicsWorld* w = Ready();
    return w && w->CheckSphere(center, radius, mask, triggers == QueryTriggers::Collide);
}

std::optional<RaycastHit> Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                              float maxDistance, uint32_t mask, QueryTriggers triggers) {
    PhysicsWorld* w = Ready();
    if (!w) return std::nullopt;
    return w->SphereCast(origin, radius, direction, maxDistance, mask, triggers == QueryTriggers::Collide);
}

void Physics::SyncTransforms() {
    // Skips Ready on purpose: SyncIfStale may find nothing stale within a phase, while this call
    // has to re-read regardless.
    if (PhysicsSystem* s = PhysicsSystem::Current()) s->Internal().SyncEverything();
}

void Physics::CollectStaticGeometry(std::vector<Vec3>& verts, std::vector<int>& tris, uint32_t mask) {
    // Unlike OverlapSphere, the vectors are not cleared here; without a system they stay as the
    // caller passed them.
    if (PhysicsWorld* w = Ready()) w->CollectStaticGeometry(verts, tris, mask);
}

void Physics::CollectStaticBoxes(std::vector<StaticBox>& boxes, uint32_t mask) {
    if (PhysicsWorld* w = Ready()) w->CollectStaticBoxes(boxes, mask);
}

}  // namespace engine

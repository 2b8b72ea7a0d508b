/*
 * Answers static navmesh queries by passing them to the mesh of the navigation system found at
 * that moment.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavSystem.h"

namespace engine {

namespace {
// Looked up again on each call, so no pointer outlives a replaced mesh or system. Null covers both
// a missing system and a missing mesh.
const NavMeshData* Current() {
    const NavSystem* s = NavSystem::Find();
    return s ? s->Mesh() : nullptr;
}
}  // namespace

bool NavMesh::IsAvailable() {
    return Current() != nullptr;
}

std::optional<NavHit> NavMesh::SamplePosition(const Vec3& point, float maxDistance) {
    const NavMeshData* m = Current();
    return m ? m->SamplePosition(point, maxDistance) : std::nullopt;
}

NavPath NavMesh::CalculatePath(const Vec3& from, const Vec3& to) {
    const NavMeshData* m = Current();
    return m ? m->CalculatePath(from, to) : NavPath{};
}

std::optional<NavHit> NavMesh::Raycast(const Vec3& from, const Vec3& to) {
    const NavMeshData* m = Current();
    return m ? m->Raycast(from, to) : std::nullopt;
}

}  // namespace engine

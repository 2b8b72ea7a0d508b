#pragma once
// Detour objects behind NavMeshData, for the navigation module's own sources and benchmarks. Game
// code never includes this.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/core/Math.h"

namespace engine::nav_internal {

// Polygon flag of walkable ground; every polygon carries it.
inline constexpr unsigned short kWalkFlag = 1;

struct MeshImpl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;

    MeshImpl();
    ~MeshImpl();
    MeshImpl(const MeshImpl&) = delete;
    MeshImpl& operator=(const MeshImpl&) = delete;
};

inline const float* Ptr(const Vec3& v) {
    return &v.x;
}
inline float* Ptr(Vec3& v) {
    return &v.x;
}
inline Vec3 ToVec3(const float* f) {
    return Vec3(f[0], f[1], f[2]);
}

}  // namespace engine::nav_internal

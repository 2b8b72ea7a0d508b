/*
 * Answers nearest-point, path and ray queries by driving the Detour mesh, query object and filter
 * held in MeshImpl. Each query first rejects non-finite input, then snaps a world point to a
 * polygon reference and works from that; a zero reference means nothing is near and ends the query
 * early. Paths take two stages: a corridor of polygons, then the corners of the tightest line
 * through it. MeshImpl's constructor sets only the filter, so the mesh and query must be in place
 * before the first call.
 */
#include "engine/nav/NavMeshData.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/internal/DetourInternal.h"

namespace engine {

using nav_internal::Ptr;
using nav_internal::ToVec3;

namespace nav_internal {
MeshImpl::MeshImpl() {
    // Detour passes a polygon when it shares a bit with the include flags and none with the
    // exclude flags, so kWalkFlag alone decides.
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
}
MeshImpl::~MeshImpl() {
    // The query keeps a pointer to the mesh, so it goes first. Both calls accept null, which
    // covers a build that stopped early.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}
}  // namespace nav_internal

namespace {
// Caps both the polygons in a corridor and the corners drawn from it.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxRayPolys = 1024;

bool CheckFinite(const char* what, std::initializer_list<Vec3> points) {
    for (const Vec3& p : points) {
        if (!IsFinite(p)) {
            Log::Error(
                fmt::format("navmesh: {} needs finite positions; got ({}, {}, {})", what, p.x, p.y, p.z));
            return false;
        }
    }
    return true;
}
}  // namespace

float NavPath::Length() const {
    float total = 0;
    // Starting at 1 makes an empty or one-corner path 0 long. Corners (0,0,0), (3,0,4), (3,0,10)
    // give 5 + 6 = 11.
    for (size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

NavMeshData::NavMeshData() : impl_(std::make_unique<nav_internal::MeshImpl>()) {}
// Defined here because unique_ptr needs the full MeshImpl to delete it, and the header only
// declares that type.
NavMeshData::~NavMeshData() = default;

std::optional<NavHit> NavMeshData::SamplePosition(const Vec3& point, float maxDistance) const {
    if (!CheckFinite("SamplePosition", {point})) return std::nullopt;
    if (!(maxDistance > 0)) return std::nullopt;  // also NaN
    // A box larger than the level only costs more and overflows Detour's tile arithmetic.
    const Vec3 reach = glm::max(glm::abs(point - boundsMin_), glm::abs(point - boundsMax_)) + Vec3(1.0f);
    // With bounds 0 to 100 and the point at 30 on one axis, reach is 70 + 1 = 71, so a maxDistance
    // of 1000 shrinks to 71 there.
    const Vec3 ext = glm::min(Vec3(maxDistance), reach);
    dtPolyRef ref = 0;
    Vec3 nearest(0.0f);
    impl_->query->findNearestPoly(Ptr(point), Ptr(ext), &impl_->filter, &ref, Ptr(nearest));
    if (!ref) return std::nullopt;
    const float d = glm::distance(point, nearest);
    // The search volume is a box, whose corners lie beyond maxDistance: with 2, an offset of (2,
    // 0, 2) is about 2.83 away and is refused.
    if (d > maxDistance) return std::nullopt;
    return NavHit{nearest, kUp, d};
}

NavPath NavMeshData::CalculatePath(const Vec3& from, const Vec3& to) const {
    NavPath out;
    if (!CheckFinite("CalculatePath", {from, to})) return out;
    const dtNavMeshQuery& q = *impl_->query;
    const dtQueryFilter& f = impl_->filter;
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 start(0.0f), end(0.0f);
    q.findNearestPoly(Ptr(from), Ptr(queryExtents_), &f, &startRef, Ptr(start));
    q.findNearestPoly(Ptr(to), Ptr(queryExtents_), &f, &endRef, Ptr(end));
    if (!startRef || !endRef) return out;

    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int count = 0;
    const dtStatus st =
        q.findPath(startRef, endRef, Ptr(start), Ptr(end), &f, polys.data(), &count, kMaxPathPolys);
    if (dtStatusFailed(st) || count == 0) return out;
    // The second test also catches a corridor cut short by the buffer, since its last polygon is
    // then not the goal's.
    const bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[count - 1] != endRef;
    if (partial) {
        // The path stops in the last polygon it reached: end at that polygon's point nearest the goal.
        Vec3 clamped = end;
        q.closestPointOnPoly(polys[count - 1], Ptr(end), Ptr(clamped), nullptr);
        end = clamped;
    }
    std::vector<float> pts(kMaxPathPolys * 3);
    int npts = 0;
    // Pulls the path taut through the corridor. Flags and polygon references are not needed, hence
    // the nulls.
    q.findStraightPath(Ptr(start), Ptr(end), polys.data(), count, pts.data(), nullptr, nullptr, &npts,
                       kMaxPathPolys);
    out.corners.reserve(npts);
    for (int i = 0; i < npts; ++i) out.corners.push_back(ToVec3(&pts[i * 3]));
    out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return out;
}

std::optional<NavHit> NavMeshData::Raycast(const Vec3& from, const Vec3& to) const {
    if (!CheckFinite("Raycast", {from, to})) return std::nullopt;
    const dtNavMeshQuery& q = *impl_->query;
    dtPolyRef startRef = 0;
    Vec3 start(0.0f);
    q.findNearestPoly(Ptr(from), Ptr(queryExtents_), &impl_->filter, &startRef, Ptr(start));
    if (!startRef) return NavHit{from, Vec3(0.0f), 0.0f};

    float t = 0;
    Vec3 normal(0.0f);
    dtPolyRef visited[kMaxRayPolys];
    int nvisited = 0;
    // Detour casts in the xz plane, so `to` needs no polygon of its own and its height does not
    // steer the ray.
    const dtStatus st = q.raycast(startRef, Ptr(start), Ptr(to), &impl_->filter, &t, Ptr(normal), visited,
                                  &nvisited, kMaxRayPolys);
    if (dtStatusFailed(st)) return NavHit{start, Vec3(0.0f), 0.0f};
    if (t == FLT_MAX) {
        // Clear unless the corridor buffer ran out before the end was reached.
        if (!dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) return std::nullopt;
        t = 1.0f;
    }
    // t is the fraction of the way to `to`: from x 2 to x 10, t 0.25 gives x 4.
    Vec3 hit = start + (to - start) * t;
    // The height of `to` may be off the surface, so an interpolated y means little. The start
    // height stands in unless the last visited polygon can supply the real one.
    hit.y = start.y;
    if (nvisited > 0) {
        float h = hit.y;
        if (dtStatusSucceed(q.getPolyHeight(visited[nvisited - 1], Ptr(hit), &h))) hit.y = h;
    }
    return NavHit{hit, normal, glm::distance(start, hit)};
}

}  // namespace engine

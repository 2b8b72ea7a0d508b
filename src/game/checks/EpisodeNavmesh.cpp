#include "game/checks/EpisodeNavmesh.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"

namespace game {

namespace {
using engine::Vec3;

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// One collider's part of the level, as the physics layer hands static colliders to the navmesh:
// the shape at the object's world pose, scaled by its world scale. Spheres and capsules go in as
// the boxes around them (only moving things use them today), which blocks a little more than the
// game does, never less.
void AddCollider(const engine::Collider& c, engine::NavGeometry& g) {
    const engine::Transform& t = c.Object().Transform();
    const Vec3 s = glm::abs(t.LossyScale());
    if (!(s.x > 0 && s.y > 0 && s.z > 0) || !Finite(s)) return;
    const Vec3 pos = t.TransformPoint(c.Center());
    const engine::Quat rot = t.Rotation();
    if (!Finite(pos)) return;
    const engine::Collider::ShapeParams p = c.Params();
    switch (p.kind) {
        case engine::Collider::ShapeKind::Box: {
            const Vec3 half = p.size * s * 0.5f;
            if (half.x > 0 && half.y > 0 && half.z > 0) g.AddBox({pos, rot, half});
            break;
        }
        case engine::Collider::ShapeKind::Sphere: {
            const float r = p.radius * std::max({s.x, s.y, s.z});
            if (r > 0) g.AddBox({pos, rot, Vec3(r)});
            break;
        }
        case engine::Collider::ShapeKind::Capsule: {
            const int a = std::clamp(p.direction, 0, 2);
            const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
            const float r = p.radius * across;
            Vec3 half(r);
            half[a] = std::max(r, p.height * s[a] * 0.5f);
            if (r > 0) g.AddBox({pos, rot, half});
            break;
        }
        case engine::Collider::ShapeKind::Mesh: {
            const auto& mc = static_cast<const engine::MeshCollider&>(c);
            const auto& v = mc.Vertices();
            const auto& idx = mc.Indices();
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                const int a = idx[i], b = idx[i + 1], d = idx[i + 2];
                const auto n = static_cast<int>(v.size());
                if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) return;
                g.AddTriangle(pos + rot * (v[static_cast<size_t>(a)] * s),
                              pos + rot * (v[static_cast<size_t>(b)] * s),
                              pos + rot * (v[static_cast<size_t>(d)] * s));
            }
            break;
        }
    }
}

// Static (no rigid body on it or above it), solid, switched on, on a geometry layer: the colliders
// the physics layer gives the navmesh.
void Collect(const engine::SceneObject& o, const EpisodeNavmesh::ObjectSet& switchedOn,
             const EpisodeNavmesh::ObjectSet& opened, uint32_t mask, bool underBody, engine::NavGeometry& g) {
    if (!o.ActiveSelf() && !switchedOn.count(&o)) return;
    if (opened.count(&o)) return;
    underBody = underBody || o.GetComponent<engine::RigidBody>() != nullptr;
    if (!underBody && (mask & (1u << o.Layer())))
        for (engine::Collider* c : o.GetComponents<engine::Collider>())
            if (c->Enabled() && !c->IsTrigger() && !dynamic_cast<engine::CharacterController*>(c))
                AddCollider(*c, g);
    for (size_t i = 0; i < o.ChildCount(); ++i) Collect(o.Child(i), switchedOn, opened, mask, underBody, g);
}

float Horizontal(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}
}  // namespace

std::unique_ptr<EpisodeNavmesh> EpisodeNavmesh::Build(
    const std::vector<engine::SceneObject*>& roots, const ObjectSet& switchedOn,
    const std::unordered_set<const engine::SceneObject*>& opened, const engine::NavSettings& settings) {
    engine::NavGeometry g;
    for (const engine::SceneObject* r : roots)
        Collect(*r, switchedOn, opened, settings.geometryMask, false, g);
    if (g.Empty()) return nullptr;
    // The same surface as the game's; only the search budget of path queries is raised, so a long
    // way across a large level is never cut short into a "cannot be walked".
    engine::NavBuildSettings build = settings.build;
    build.maxPathNodes = 65535;
    auto mesh = engine::NavMeshBuilder::Build(g, build);
    if (!mesh) return nullptr;
    auto out = std::unique_ptr<EpisodeNavmesh>(new EpisodeNavmesh());
    out->mesh_ = std::move(mesh);
    out->agentRadius_ = settings.build.agentRadius;
    out->agentHeight_ = settings.build.agentHeight;
    return out;
}

std::optional<Vec3> EpisodeNavmesh::Near(const Vec3& point) const {
    // The nearest surface point in a box around the point, then the reach's own shape.
    auto hit = mesh_->SamplePosition(point, kAbove + kReach);
    if (!hit) return std::nullopt;
    const float dy = point.y - hit->position.y;
    if (Horizontal(point, hit->position) > kReach || dy < -kBelow || dy > kAbove) return std::nullopt;
    return hit->position;
}

std::vector<Vec3> EpisodeNavmesh::Around(const Vec3& point) const {
    std::vector<Vec3> out;
    // Samples look from the middle of the reach's height band.
    const float mid = point.y - 0.5f * (kAbove - kBelow);
    const float half = 0.5f * (kAbove + kBelow);
    for (int i = -2; i <= 2; ++i)
        for (int k = -2; k <= 2; ++k) {
            const Vec3 at(point.x + kReach * 0.5f * static_cast<float>(i), mid,
                          point.z + kReach * 0.5f * static_cast<float>(k));
            auto hit = mesh_->SamplePosition(at, half + 0.5f);
            if (!hit) continue;
            const float dy = point.y - hit->position.y;
            if (Horizontal(point, hit->position) > kReach || dy < -kBelow || dy > kAbove) continue;
            if (std::none_of(out.begin(), out.end(),
                             [&](const Vec3& p) { return glm::distance(p, hit->position) < 0.5f; }))
                out.push_back(hit->position);
        }
    return out;
}

std::optional<float> EpisodeNavmesh::HorizontalDistance(const Vec3& point) const {
    auto hit = mesh_->SamplePosition(point, 20.0f);
    if (!hit) return std::nullopt;
    return Horizontal(point, hit->position);
}

std::vector<Vec3> EpisodeNavmesh::PointsIn(const WorldBox& box) const {
    std::vector<Vec3> out;
    const Vec3 h = box.halfExtents;
    if (!(h.x > 0 && h.y > 0 && h.z > 0)) return out;
    const engine::Quat inv = glm::inverse(box.rotation);
    // Samples about a metre apart over the footprint (at most 9 x 9), each looking down through
    // the volume and a player's height below it.
    const int nx = std::clamp(static_cast<int>(std::ceil(h.x * 2.0f)), 1, 9);
    const int nz = std::clamp(static_cast<int>(std::ceil(h.z * 2.0f)), 1, 9);
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k) {
            const Vec3 local(
                (nx == 1 ? 0.0f : -h.x + 2.0f * h.x * static_cast<float>(i) / static_cast<float>(nx - 1)),
                0.0f,
                (nz == 1 ? 0.0f : -h.z + 2.0f * h.z * static_cast<float>(k) / static_cast<float>(nz - 1)));
            const Vec3 at = box.center + box.rotation * local;
            auto hit = mesh_->SamplePosition(at, h.y + agentHeight_ + 0.5f);
            if (!hit) continue;
            const Vec3 l = inv * (hit->position - box.center);
            const bool inside = std::abs(l.x) <= h.x + agentRadius_ && std::abs(l.z) <= h.z + agentRadius_ &&
                                l.y <= h.y && l.y + agentHeight_ >= -h.y;
            if (!inside) continue;
            if (std::none_of(out.begin(), out.end(),
                             [&](const Vec3& p) { return glm::distance(p, hit->position) < 0.5f; }))
                out.push_back(hit->position);
        }
    return out;
}

bool EpisodeNavmesh::Reaches(const Vec3& from, const std::vector<Vec3>& to) const {
    for (const Vec3& t : to) {
        const engine::NavPath path = mesh_->CalculatePath(from, t);
        if (path.status == engine::NavPathStatus::Complete && !path.corners.empty() &&
            glm::distance(path.corners.back(), t) < 0.5f)
            return true;
    }
    return false;
}

}  // namespace game

// Queries of the physics world: tree walks per layer and exact tests per shape. Boxes, spheres and
// capsules are tested in closed form (exact, and cheaper than Bullet's general convex casts); meshes
// and sweeps of boxes use Bullet.
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine::physics_internal {

namespace {

// ---------------------------------------------------------------------------------------------
// Closed-form pieces

Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // A segment of no length, such as a capsule whose core has shrunk to a point, has no direction
    // to project on, and the division below would be by zero. Either end is the answer then.
    if (len2 < 1e-12f) return a;
    // The projection is a fraction of the segment, clamped so that the result stays between the
    // ends. With a = (0,0,0), b = (4,0,0) and p = (6,1,0) it is 24 / 16 = 1.5, clamped to 1, which
    // gives b.
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Closest point of triangle abc to p (real-time collision detection, Ericson 5.1.5).
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    // The tests go through the corner and edge regions of the triangle and return at the first
    // that holds p. Here p lies behind a along both edges, so the corner a is nearest.
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // Nearest to edge ab: p is outside that edge and projects between its ends. For a = (0,0,0), b
    // = (4,0,0), c = (0,4,0) and p = (1,-1,0), d1 = 4, d3 = -12 and vc = -64, so the fraction is 4
    // / 16 and the result (1,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // No corner or edge claimed p, so it projects inside the face. va, vb and vc are then the
    // unscaled weights of a, b and c, and dividing by their sum makes them add up to 1.
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Ray (unit d) against a sphere; rays starting inside report nothing.
bool RaySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float maxT, float& t) {
    const Vec3 oc = o - c;
    const float cc = glm::dot(oc, oc) - r * r;
    // cc is negative inside the sphere and zero on its surface, so a start on the surface counts
    // as inside too.
    if (cc <= 0) return false;
    const float b = glm::dot(oc, d);
    // The origin is outside, so a ray heading away from the centre can never reach the sphere.
    // Without this test the root below could be a hit behind the origin.
    if (b > 0) return false;
    const float h = b * b - cc;
    if (h < 0) return false;
    // The nearer root of the quadratic, whose leading factor is 1 because d has unit length. From
    // the origin along +x to a sphere of radius 1 at x = 5: cc = 24, b = -5, h = 1, so t = 5 - 1 =
    // 4.
    t = -b - std::sqrt(h);
    return t >= 0 && t <= maxT;
}

// Ray (unit d) against a capsule (segment a..b, radius r); starting inside reports nothing.
bool RayCapsule(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, float r, float maxT, float& t,
                Vec3& normal) {
    const Vec3 ba = b - a;
    const float baba = glm::dot(ba, ba);
    if (glm::length(o - ClosestOnSegment(a, b, o)) <= r) return false;
    // Both ends coincide, so the capsule is a sphere. The cylinder equation below would lose its
    // meaning, since every term of it is scaled by baba.
    if (baba < 1e-12f) {
        if (!RaySphere(o, d, a, r, maxT, t)) return false;
        normal = glm::normalize(o + d * t - a);
        return true;
    }
    const Vec3 oa = o - a;
    const float bard = glm::dot(ba, d), baoa = glm::dot(ba, oa), rdoa = glm::dot(d, oa), oaoa = glm::dot(oa, oa);
    // The quadratic for the endless cylinder round the axis, scaled by baba so that the axis need
    // not be normalized. qa falls to zero as the ray becomes parallel to the axis; the side cannot
    // be entered then, and only the end spheres are tested.
    const float qa = baba - bard * bard;
    const float qb = baba * rdoa - baoa * bard;
    const float qc = baba * oaoa - baoa * baoa - r * r * baba;
    float best = maxT + 1.0f;
    if (qa > 1e-12f) {
        const float h = qb * qb - qa * qc;
        if (h >= 0) {
            const float tc = (-qb - std::sqrt(h)) / qa;
            const float y = baoa + tc * bard;
            // y is the hit's position along the axis, scaled by baba, so 0 to baba is the part
            // between the two ends. A hit on the endless cylinder beyond that range is not on the
            // capsule and is left to the end spheres.
            if (tc >= 0 && y > 0 && y < baba) {
                best = tc;
                // Subtracting the nearest axis point leaves the vector from the axis to the hit,
                // of length r. For a = (0,0,0), b = (0,2,0), r = 1 and a ray from (-5,1,0) along
                // +x, tc = (20 - 4) / 4 = 4, y = 2 of 4, and the normal is (-1,0,0).
                normal = (oa + d * tc - ba * (y / baba)) / r;
            }
        }
    }
    float ts;
    // The end spheres are tested whole, their inner halves included. A hit on an inner half cannot
    // win wrongly, as the ray must have entered through the side or the other end before it.
    if (RaySphere(o, d, a, r, maxT, ts) && ts < best) {
        best = ts;
        normal = (o + d * ts - a) / r;
    }
    if (RaySphere(o, d, b, r, maxT, ts) && ts < best) {
        best = ts;
        normal = (o + d * ts - b) / r;
    }
    if (best > maxT) return false;
    t = best;
    normal = glm::normalize(normal);
    return true;
}

// Ray (unit d) against an oriented box; starting inside reports nothing.
bool RayBox(const Vec3& o, const Vec3& d, const Vec3& pos, const Quat& rot, const Vec3& he, float maxT, float& t,
            Vec3& normal) {
    // The ray is moved into the box's frame, where the faces are aligned with the axes. A rotation
    // keeps lengths, so ld is still a unit vector and a distance found there holds in the world as
    // well.
    const Quat inv = glm::conjugate(rot);
    const Vec3 lo = inv * (o - pos);
    const Vec3 ld = inv * d;
    float tmin = -1e30f, tmax = 1e30f;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them. It either runs outside them and
        // misses, or lies between them and the pair sets no limit.
        if (std::abs(ld[i]) < 1e-12f) {
            if (lo[i] < -he[i] || lo[i] > he[i]) return false;
            continue;
        }
        const float inv_d = 1.0f / ld[i];
        float t1 = (-he[i] - lo[i]) * inv_d, t2 = (he[i] - lo[i]) * inv_d;
        // The sign of the entered face's normal. A ray going up the axis enters at the face at
        // -he, whose normal is negative; one going down meets +he first, which shows as t1 > t2,
        // and the sign turns with the swap.
        float s = -1.0f;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        // The ray is inside the box only once it has entered all three pairs of faces, so the
        // latest entry is the hit and its axis gives the normal.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    // A negative tmin also covers a box lying wholly behind the origin. With half extents of 1, a
    // ray from x = -3 along +x enters at t = 2, while one from the centre gets tmin = -1 and
    // reports nothing.
    if (axis < 0 || tmin < 0 || tmin > maxT) return false;  // inside, or parallel and inside
    t = tmin;
    Vec3 n(0.0f);
    n[axis] = sign;
    normal = rot * n;
    return true;
}

// Part [t0, t1] of the ray o + d t, t in [0, maxT], inside the box mn..mx grown by `grow`.
bool ClipToBox(const Vec3& o, const Vec3& d, float maxT, const Vec3& mn, const Vec3& mx, float grow, float& t0,
               float& t1) {
    // Starting from the whole ray makes an origin inside the box give t0 = 0 instead of a miss,
    // unlike RayBox. Callers clip with it to shorten a path before an exact test, so that case
    // must go on.
    t0 = 0.0f;
    t1 = maxT;
    for (int i = 0; i < 3; ++i) {
        const float lo = mn[i] - grow, hi = mx[i] + grow;
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo || o[i] > hi) return false;
            continue;
        }
        float a = (lo - o[i]) / d[i], b = (hi - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tree walks

struct RayWalk {
    Vec3 o, d, inv;
    // The query's radius, added to every node on all sides. A sphere cast can so walk the tree as
    // a plain ray: where the ray misses the grown bounds, the sphere misses the real ones.
    Vec3 inflate{0.0f};
    float tmax;
};

// Entry distance of the ray into a node's (inflated) bounds, or false.
bool RayEnters(const btDbvtVolume& v, const RayWalk& r, float& tEnter) {
    const Vec3 mn = ToVec(v.Mins()) - r.inflate, mx = ToVec(v.Maxs()) + r.inflate;
    float t0 = 0.0f, t1 = r.tmax;
    for (int i = 0; i < 3; ++i) {
        // A zero component has an infinite inverse, and zero times infinity is not a number when
        // the origin lies exactly on a face plane. So this axis is decided by position alone.
        if (r.d[i] == 0.0f) {
            if (r.o[i] < mn[i] || r.o[i] > mx[i]) return false;
            continue;
        }
        float a = (mn[i] - r.o[i]) * r.inv[i], b = (mx[i] - r.o[i]) * r.inv[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    tEnter = t0;
    return true;
}

// Visits leaves along the ray, nearest node first; f may lower r.tmax to prune farther nodes.
template <class F>
void VisitRay(const btDbvtNode* n, RayWalk& r, F& f) {
    // The caller has already tested this node's bounds, so a leaf goes straight to f.
    if (n->isleaf()) {
        f(static_cast<Proxy*>(n->data));
        return;
    }
    float e0, e1;
    // Both children are measured before either is entered, because their entry distances decide
    // the order.
    const bool h0 = RayEnters(n->childs[0]->volume, r, e0);
    const bool h1 = RayEnters(n->childs[1]->volume, r, e1);
    if (h0 && h1) {
        const btDbvtNode* first = e0 <= e1 ? n->childs[0] : n->childs[1];
        const btDbvtNode* second = e0 <= e1 ? n->childs[1] : n->childs[0];
        const float secondEnter = std::max(e0, e1);
        VisitRay(first, r, f);
        // The first child may have lowered r.tmax by now, so the second is checked again. With
        // children entered at 2 and 9 and a hit at 5 in the first, the second is skipped whole.
        if (secondEnter <= r.tmax) VisitRay(second, r, f);
    } else if (h0) {
        VisitRay(n->childs[0], r, f);
    } else if (h1) {
        VisitRay(n->childs[1], r, f);
    }
}

// Starts a walk. VisitRay tests the bounds of children only, so the root is tested here, and an
// empty tree, which has no root, is left out here too.
template <class F>
void WalkRay(const btDbvtNode* root, RayWalk& r, F& f) {
    float e;
    if (root && RayEnters(root->volume, r, e)) VisitRay(root, r, f);
}

// Visits leaves whose bounds come within the sphere (box-sphere distance, tighter than box-box).
template <class F>
void VisitSphere(const btDbvtNode* n, const Vec3& c, float r2, F& f) {
    const Vec3 mn = ToVec(n->volume.Mins()), mx = ToVec(n->volume.Maxs());
    // The vector from the centre to the nearest point of the bounds, zero when the centre is
    // inside them. Its squared length is compared with the squared radius, which saves a root at
    // every node.
    const Vec3 q = glm::clamp(c, mn, mx) - c;
    if (glm::dot(q, q) > r2) return;
    if (n->isleaf()) {
        f(static_cast<Proxy*>(n->data));
        return;
    }
    VisitSphere(n->childs[0], c, r2, f);
    VisitSphere(n->childs[1], c, r2, f);
}

// Visits the leaves whose bounds meet the box v. There is no order and no way to stop early, and
// the root must not be null. The leaves are only candidates: f still has to run the exact test.
template <class F>
void VisitBox(const btDbvtNode* n, const btDbvtVolume& v, F& f) {
    if (!Intersect(n->volume, v)) return;
    if (n->isleaf()) {
        f(static_cast<Proxy*>(n->data));
        return;
    }
    VisitBox(n->childs[0], v, f);
    VisitBox(n->childs[1], v, f);
}

// Calls f(tree) for the trees of the layers in the mask, solid then trigger per layer.
template <class F>
void ForTrees(std::array<btDbvt, PhysicsWorld::kTreeCount>& trees, uint32_t mask, bool triggers, F&& f) {
    while (mask) {
        // Takes the lowest layer left in the mask, and the next line clears its bit. The loop
        // condition keeps zero away from __builtin_ctz, whose result is undefined for it. A mask
        // of binary 1010 gives layers 1 and 3: trees 2 and 6, plus 3 and 7 with triggers.
        const int layer = __builtin_ctz(mask);
        mask &= mask - 1;
        if (const btDbvtNode* r = trees[static_cast<size_t>(PhysicsWorld::TreeIndex(layer, false))].m_root) f(r);
        if (triggers)
            if (const btDbvtNode* r = trees[static_cast<size_t>(PhysicsWorld::TreeIndex(layer, true))].m_root) f(r);
    }
}

// ---------------------------------------------------------------------------------------------
// Mesh helpers

struct TriangleVisitor : btTriangleCallback {
    explicit TriangleVisitor(std::function<bool(const btVector3*, int)> f) : fn(std::move(f)) {}
    void processTriangle(btVector3* tri, int, int index) override {
        // Bullet's triangle walk cannot be broken off from here. Once fn has returned true, the
        // remaining triangles are still delivered but cost only this check.
        if (!done) done = fn(tri, index);
    }
    std::function<bool(const btVector3*, int)> fn;
    bool done = false;
};

// Keeps the nearest triangle hit along the segment. The fraction that reportHit returns becomes
// Bullet's new limit, so triangles farther along are dropped before they are reported.
struct MeshRay : btTriangleRaycastCallback {
    // Flags of 0 leave back-face culling off, so a triangle is hit from either side.
    MeshRay(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to, 0) {}
    btScalar reportHit(const btVector3& n, btScalar fraction, int, int triangleIndex) override {
        if (fraction < best) {
            best = fraction;
            normal = n;
            triangle = triangleIndex;
        }
        return fraction;
    }
    // Real fractions lie between 0 and 1, so a value still above 1 after the walk means that
    // nothing was hit.
    float best = 2.0f;
    btVector3 normal;
    int triangle = -1;
};

// Tells whether two convex shapes touch. GJK measures the gap between the cores, without their
// margins, so the margins are added back in the last comparison. A capsule's margin is its radius:
// two of radius 0.5 whose cores are 0.9 apart overlap, as 0.9 <= 1.0.
bool ConvexOverlap(const btConvexShape* s0, const btTransform& t0, const btConvexShape* s1, const btTransform& t1) {
    btGjkEpaSolver2::sResults r;
    const btVector3 guess = t1.getOrigin() - t0.getOrigin();
    if (!btGjkEpaSolver2::Distance(s0, t0, s1, t1, guess, r))
        return r.status != btGjkEpaSolver2::sResults::Separated;  // cores meet (or GJK gave up: bounds met)
    return r.distance <= s0->getMargin() + s1->getMargin();
}

// Collects the nearest hit of a convex sweep that opposes the motion dir. When a hit is turned
// down, the old fraction is returned, so the limit stays as it was and a later, opposing contact
// can still be found.
struct ConvexSweep : btCollisionWorld::ConvexResultCallback {
    explicit ConvexSweep(const btVector3& d) : dir(d) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Bullet may give the normal in the frame of the object hit. It has to be turned into the
        // world before it is compared with dir, which is a world direction.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Contacts the shape is already leaving do not stop it.
        if (n.dot(dir) >= 0) return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            normal = n;
            point = r.m_hitPointLocal;
            // The shape info is only there for shapes made of parts, such as a mesh. Without it
            // the index stays -1, meaning no triangle.
            triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            has = true;
        }
        return r.m_hitFraction;
    }
    btVector3 dir;
    btVector3 normal{0, 1, 0}, point{0, 0, 0};
    int triangle = -1;
    bool has = false;
};

}  // namespace

// =============================================================================================
// Exact tests

bool PhysicsWorld::RayTestProxy(const Proxy& p, const Vec3& o, const Vec3& d, float maxT, ShapeHit& hit) const {
    switch (p.params.kind) {
        case Collider::ShapeKind::Sphere: {
            float t;
            if (!RaySphere(o, d, p.pos, p.radius, maxT, t)) return false;
            hit.t = t;
            hit.point = o + d * t;
            hit.normal = glm::normalize(hit.point - p.pos);
            return true;
        }
        case Collider::ShapeKind::Capsule: {
            const Vec3 a = p.pos + p.axisDir * p.halfSegment, b = p.pos - p.axisDir * p.halfSegment;
            float t;
            Vec3 n;
            if (!RayCapsule(o, d, a, b, p.radius, maxT, t, n)) return false;
            hit.t = t;
            hit.point = o + d * t;
            hit.normal = n;
            return true;
        }
        case Collider::ShapeKind::Box: {
            float t;
            Vec3 n;
            if (!RayBox(o, d, p.pos, p.rot, p.halfExtents, maxT, t, n)) return false;
            hit.t = t;
            hit.point = o + d * t;
            hit.normal = n;
            return true;
        }
        case Collider::ShapeKind::Mesh: {
            // Clipped to the mesh's bounds: Bullet's mesh tree cannot take a ray of unbounded length.
            const btTransform inv = p.CoPose().inverse();
            btVector3 mn, mx;
            // With an identity pose these are the bounds in the mesh's own frame, where the ray is
            // clipped and cast. The pose is rigid, so distances along the local ray equal those in
            // the world.
            p.shape->getAabb(btTransform::getIdentity(), mn, mx);
            const Vec3 lo = ToVec(inv * ToBt(o)), ld = ToVec(inv.getBasis() * ToBt(d));
            float t0, t1;
            // The growth of 0.01 gives a flat mesh, whose bounds may have no thickness, a stretch
            // of ray to test on both sides of it.
            if (!ClipToBox(lo, ld, maxT, ToVec(mn), ToVec(mx), 0.01f, t0, t1)) return false;
            const btVector3 from = ToBt(lo + ld * t0), to = ToBt(lo + ld * t1);
            MeshRay cb(from, to);
            static_cast<btBvhTriangleMeshShape&>(*p.shape).performRaycast(&cb, from, to);
            if (cb.best > 1.0f) return false;
            // The fraction counts along the clipped stretch, not the whole ray. With t0 = 10, t1 =
            // 14 and a fraction of 0.25 the distance is 11.
            hit.t = t0 + cb.best * (t1 - t0);
            hit.point = o + d * hit.t;
            hit.normal = glm::normalize(ToVec(p.CoPose().getBasis() * cb.normal));
            // Triangles are hit from both sides, so the normal is turned to face the side the ray
            // came from.
            if (glm::dot(hit.normal, d) > 0) hit.normal = -hit.normal;
            hit.triangle = cb.triangle;
            return true;
        }
    }
    return false;
}

// Tells whether a sphere touches the collider, contact at exactly the radius included. Each case
// finds the point of the shape, or of its core, nearest to c and compares squared distances.
bool PhysicsWorld::SphereOverlapsProxy(const Proxy& p, const Vec3& c, float r) const {
    switch (p.params.kind) {
        case Collider::ShapeKind::Sphere: {
            const Vec3 d = c - p.pos;
            const float s = r + p.radius;
            return glm::dot(d, d) <= s * s;
        }
        case Collider::ShapeKind::Capsule: {
            const Vec3 q = ClosestOnSegment(p.pos + p.axisDir * p.halfSegment, p.pos - p.axisDir * p.halfSegment, c) - c;
            const float s = r + p.radius;
            return glm::dot(q, q) <= s * s;
        }
        case Collider::ShapeKind::Box: {
            const Vec3 local = glm::conjugate(p.rot) * (c - p.pos);
            // Clamping gives the nearest point of the box in its own frame, and q is zero when the
            // centre is inside. With half extents of 1, a centre at x = 3 and r = 2, q is 2 long
            // and 4 <= 4 still counts as touching.
            const Vec3 q = glm::clamp(local, -p.halfExtents, p.halfExtents) - local;
            return glm::dot(q, q) <= r * r;
        }
        case Collider::ShapeKind::Mesh: {
            // A mesh is tested as a surface, not a volume. A sphere wholly enclosed by it that
            // reaches no triangle does not overlap it.
            const Vec3 local = ToVec(p.CoPose().inverse() * ToBt(c));
            const float r2 = r * r;
            TriangleVisitor v([&](const btVector3* t, int) {
                const Vec3 q = ClosestOnTriangle(local, ToVec(t[0]), ToVec(t[1]), ToVec(t[2])) - local;
                return glm::dot(q, q) <= r2;
            });
            static_cast<const btBvhTriangleMeshShape&>(*p.shape)
                .processAllTriangles(&v, ToBt(local - Vec3(r)), ToBt(local + Vec3(r)));
            return v.done;
        }
    }
    return false;
}

namespace {
// Two oriented boxes overlap unless one of the fifteen separating axes (three face normals each,
// nine edge cross products) splits them. Exact, and a fraction of a general convex test: a
// crowd's strike volumes meet hundreds of hit boxes every step.
bool BoxesOverlap(const Vec3& pa, const Quat& ra, const Vec3& ha, const Vec3& pb, const Quat& rb, const Vec3& hb) {
    const glm::mat3 A = glm::mat3_cast(ra), B = glm::mat3_cast(rb);
    glm::mat3 R, absR;  // R[i][j]: A's axis i against B's axis j
    const Vec3 d = pb - pa;
    // The offset between the centres in A's frame. All fifteen tests use this frame, so R and t
    // are enough and the world axes are not needed again.
    const Vec3 t(glm::dot(d, A[0]), glm::dot(d, A[1]), glm::dot(d, A[2]));
    // B's centre inside A: they overlap on every axis below. In a crowd most overlapping pairs
    // (a strike box round the parts it reaches) end here.
    if (std::abs(t.x) <= ha.x && std::abs(t.y) <= ha.y && std::abs(t.z) <= ha.z) return true;
    constexpr float kEps = 1e-6f;  // near-parallel edges make a zero cross product: keep it honest
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = glm::dot(A[i], B[j]);
            absR[i][j] = std::abs(R[i][j]) + kEps;
        }
    for (int i = 0; i < 3; ++i) {
        // How far B reaches along A's axis i from its own centre. Two unrotated boxes with half
        // extents of 1 and centres 2.5 apart in x are split here, since 2.5 > 1 + 1.
        const float rb2 = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::abs(t[i]) > ha[i] + rb2) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra2 = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra2 + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The axis is the cross product of A's axis i and B's axis j. It is perpendicular to
            // both, so only the other two half extents of each box add to the reach. It is not
            // normalized, which is fine because both sides of the comparison scale alike.
            const float ra2 = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb2 = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra2 + rb2) return false;
        }
    }
    return true;
}
}  // namespace

// Exact overlap of two colliders, going from the cheapest test to the most general. The order
// matters: with spheres and box pairs gone, two shapes that are not meshes include at least one
// capsule and go to GJK. Two meshes are never tested against each other and count as apart.
bool PhysicsWorld::ProxiesOverlap(const Proxy& a, const Proxy& b) const {
    using K = Collider::ShapeKind;
    if (a.params.kind == K::Sphere) return SphereOverlapsProxy(b, a.pos, a.radius);
    if (b.params.kind == K::Sphere) return SphereOverlapsProxy(a, b.pos, b.radius);
    if (a.params.kind == K::Box && b.params.kind == K::Box)
        return BoxesOverlap(a.pos, a.rot, a.halfExtents, b.pos, b.rot, b.halfExtents);
    if (a.params.kind == K::Mesh && b.params.kind == K::Mesh) return false;
    if (a.params.kind != K::Mesh && b.params.kind != K::Mesh)
        return ConvexOverlap(static_cast<const btConvexShape*>(a.shape.get()), a.CoPose(),
                             static_cast<const btConvexShape*>(b.shape.get()), b.CoPose());
    const Proxy& mesh = a.params.kind == K::Mesh ? a : b;
    const Proxy& convex = a.params.kind == K::Mesh ? b : a;
    const btTransform meshT = mesh.CoPose();
    btVector3 mn, mx;
    // The convex shape's bounds as seen from the mesh, so that only triangles near it are visited.
    convex.shape->getAabb(meshT.inverse() * convex.CoPose(), mn, mx);
    TriangleVisitor v([&](const btVector3* t, int) {
        btTriangleShape tri(t[0], t[1], t[2]);
        // A triangle shape has a margin by default, which would make the surface thicker and
        // report contacts before they happen.
        tri.setMargin(0.0f);
        return ConvexOverlap(static_cast<const btConvexShape*>(convex.shape.get()), convex.CoPose(),
                             &tri, meshT);
    });
    static_cast<const btBvhTriangleMeshShape&>(*mesh.shape).processAllTriangles(&v, mn, mx);
    return v.done;
}

// Sweeps a convex shape against one collider with Bullet. length must be the distance between from
// and to, and dir its unit direction, because Bullet's answer is a fraction of that path and is
// turned into a distance here.
bool PhysicsWorld::SweepProxy(const Proxy& p, const btConvexShape& cast, const btTransform& from,
                              const btTransform& to, const Vec3& dir, float length, ShapeHit& hit) const {
    ConvexSweep cb(ToBt(dir));
    // Calling CoPose() also brings the pose stored in `co` up to date. ConvexSweep reads that pose
    // when a normal arrives in the object's frame.
    btCollisionWorld::objectQuerySingle(&cast, from, to, const_cast<btCollisionObject*>(&p.co), p.shape.get(),
                                        p.CoPose(), cb, 0.0f);
    if (!cb.has) return false;
    hit.t = cb.m_closestHitFraction * length;
    hit.normal = glm::normalize(ToVec(cb.normal));
    hit.point = ToVec(cb.point);
    hit.triangle = cb.triangle;
    return true;
}

// Sweeps a sphere along unit d. Against spheres and capsules this is the same as a ray against the
// shape grown by r, so the closed forms are used again; the other kinds go to Bullet.
bool PhysicsWorld::SphereCastProxy(const Proxy& p, const Vec3& o, float r, const Vec3& d, float maxT,
                                   ShapeHit& hit) const {
    if (SphereOverlapsProxy(p, o, r)) return false;  // overlapping at the start
    switch (p.params.kind) {
        case Collider::ShapeKind::Sphere: {
            float t;
            if (!RaySphere(o, d, p.pos, p.radius + r, maxT, t)) return false;
            hit.t = t;
            hit.normal = glm::normalize(o + d * t - p.pos);
            // t is where the moving centre stops; the contact lies on the collider's own surface.
            // With radii 1 and 0.5 and centres 5 apart, head on, t is 3.5 and the contact is 4
            // from the start.
            hit.point = p.pos + hit.normal * p.radius;
            return true;
        }
        case Collider::ShapeKind::Capsule: {
            const Vec3 a = p.pos + p.axisDir * p.halfSegment, b = p.pos - p.axisDir * p.halfSegment;
            float t;
            Vec3 n;
            if (!RayCapsule(o, d, a, b, p.radius + r, maxT, t, n)) return false;
            hit.t = t;
            hit.normal = n;
            // The moving centre stops r away from the surface along the normal, so stepping back
            // by r gives the contact.
            hit.point = o + d * t - n * r;
            return true;
        }
        default: {
            // Only the stretch of the path near the shape goes to Bullet's sweep.
            const Bounds b = ProxyBounds(p);
            float t0, t1;
            if (!ClipToBox(o, d, maxT, b.min, b.max, r + 0.01f, t0, t1)) return false;
            btSphereShape sphere(r);
            const btTransform from(btQuaternion::getIdentity(), ToBt(o + d * t0));
            const btTransform to(btQuaternion::getIdentity(), ToBt(o + d * t1));
            if (!SweepProxy(p, sphere, from, to, d, t1 - t0, hit)) return false;
            // SweepProxy measured from the start of the clipped stretch, so the part skipped
            // before it is added back.
            hit.t += t0;
            return true;
        }
    }
}

RaycastHit PhysicsWorld::MakeHit(const Proxy& p, const ShapeHit& h) const {
    RaycastHit r;
    r.point = h.point;
    r.normal = h.normal;
    r.distance = h.t;
    r.collider = p.collider;
    // Null for a collider without a rigid body, such as static geometry. For a part of a body it
    // is the component of the body it moves with.
    r.rigidbody = p.body ? p.body->component : nullptr;
    r.object = p.object;
    r.triangleIndex = h.triangle;
    return r;
}

// The point of the collider nearest to `point`. Spheres, capsules and boxes are solid here: a
// point inside comes back unchanged.
Vec3 PhysicsWorld::ClosestPoint(const Proxy& p, const Vec3& point) const {
    switch (p.params.kind) {
        case Collider::ShapeKind::Sphere: {
            const Vec3 d = point - p.pos;
            const float len = glm::length(d);
            // The inside case also covers a point at the very centre, where len is zero and the
            // division would fail. For a radius of 1 and a point 4 away, d is scaled by 0.25.
            return len <= p.radius ? point : p.pos + d * (p.radius / len);
        }
        case Collider::ShapeKind::Capsule: {
            const Vec3 c = ClosestOnSegment(p.pos + p.axisDir * p.halfSegment, p.pos - p.axisDir * p.halfSegment, point);
            const Vec3 d = point - c;
            const float len = glm::length(d);
            return len <= p.radius ? point : c + d * (p.radius / len);
        }
        case Collider::ShapeKind::Box: {
            const Vec3 local = glm::conjugate(p.rot) * (point - p.pos);
            return p.pos + p.rot * glm::clamp(local, -p.halfExtents, p.halfExtents);
        }
        case Collider::ShapeKind::Mesh: {
            // Nearest point over the triangles near the point (within 1 m); the point when none.
            const Vec3 local = ToVec(p.CoPose().inverse() * ToBt(point));
            float best = 1e30f;
            Vec3 out = point;
            TriangleVisitor v([&](const btVector3* t, int) {
                const Vec3 q = ClosestOnTriangle(local, ToVec(t[0]), ToVec(t[1]), ToVec(t[2]));
                const float d2 = glm::dot(q - local, q - local);
                if (d2 < best) {
                    best = d2;
                    out = ToVec(p.CoPose() * ToBt(q));
                }
                // Never stops the walk, because a later triangle may be nearer.
                return false;
            });
            static_cast<const btBvhTriangleMeshShape&>(*p.shape)
                .processAllTriangles(&v, ToBt(local - Vec3(1.0f)), ToBt(local + Vec3(1.0f)));
            return out;
        }
    }
    return point;
}

// =============================================================================================
// Queries

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& dir, float maxDistance,
                                                uint32_t mask, bool triggers, const QueryFilter* filter) {
    const float len = glm::length(dir);
    // The comparisons are written negated so that a value that is not a number fails them and is
    // turned away with zero and negative ones.
    if (!(len > 1e-12f) || !IsFinite(origin) || !std::isfinite(len) || !(maxDistance > 0.0f) || mask == 0)
        return std::nullopt;
    // The walk reads the trees and poses as the last sync left them; nothing is synced here.
    RayWalk r;
    r.o = origin;
    r.d = dir / len;
    // Zero components of the direction become infinite here. RayEnters tests for them and does not
    // use their inverse.
    r.inv = Vec3(1.0f) / r.d;
    r.tmax = std::min(maxDistance, 1e30f);
    const Proxy* best = nullptr;
    ShapeHit bestHit;
    auto visit = [&](Proxy* p) {
        if (filter && filter->Skips(*p)) return;
        ShapeHit h;
        if (RayTestProxy(*p, r.o, r.d, r.tmax, h)) {
            // Lowering the limit does two things: farther nodes are pruned, and later exact tests
            // can only report hits that are no farther. r is shared by all trees, so a hit in one
            // layer also shortens the walk through the next.
            r.tmax = h.t;
            best = p;
            bestHit = h;
        }
    };
    ForTrees(trees_, mask, triggers, [&](const btDbvtNode* root) { WalkRay(root, r, visit); });
    if (!best) return std::nullopt;
    return MakeHit(*best, bestHit);
}

void PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask, bool triggers,
                              std::vector<RaycastHit>& out) {
    const float len = glm::length(dir);
    if (!(len > 1e-12f) || !IsFinite(origin) || !std::isfinite(len) || !(maxDistance > 0.0f) || mask == 0) return;
    RayWalk r;
    r.o = origin;
    r.d = dir / len;
    r.inv = Vec3(1.0f) / r.d;
    r.tmax = std::min(maxDistance, 1e30f);
    // out may already hold hits of the caller. Only the ones added from here on are sorted, and
    // the earlier ones keep their place.
    const size_t first = out.size();
    auto visit = [&](Proxy* p) {
        // Unlike in Raycast, r.tmax is never lowered, since a nearer hit must not hide those
        // behind it. Each collider adds one hit at most, its first along the ray.
        ShapeHit h;
        if (RayTestProxy(*p, r.o, r.d, r.tmax, h)) out.push_back(MakeHit(*p, h));
    };
    ForTrees(trees_, mask, triggers, [&](const btDbvtNode* root) { WalkRay(root, r, visit); });
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// Appends the colliders touching the sphere to out, without clearing it, in the order of the trees
// and not by distance. A radius of zero is allowed and tests a point; input that is not finite
// leaves out as it was.
void PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t mask, bool triggers,
                                 std::vector<Collider*>& out) {
    if (!IsFinite(center) || !(radius >= 0.0f) || !std::isfinite(radius)) return;
    const float r2 = radius * radius;
    auto visit = [&](Proxy* p) {
        if (SphereOverlapsProxy(*p, center, radius)) out.push_back(p->collider);
    };
    ForTrees(trees_, mask, triggers, [&](const btDbvtNode* root) { VisitSphere(root, center, r2, visit); });
}

// Like OverlapSphere, but it only asks whether there is anything. After the first match no further
// exact test runs and the remaining trees are skipped, while the current tree's walk finishes on
// bounds alone.
bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, uint32_t mask, bool triggers) {
    if (!IsFinite(center) || !(radius >= 0.0f) || !std::isfinite(radius)) return false;
    const float r2 = radius * radius;
    bool any = false;
    auto visit = [&](Proxy* p) {
        if (!any && SphereOverlapsProxy(*p, center, radius)) any = true;
    };
    ForTrees(trees_, mask, triggers, [&](const btDbvtNode* root) {
        if (!any) VisitSphere(root, center, r2, visit);
    });
    return any;
}

// Finds the nearest collider a moving sphere runs into. The radius must be above zero, and a
// collider the sphere already touches at the start is not reported, so a caller that cares about
// those has to ask with an overlap query.
std::optional<RaycastHit> PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& dir,
                                                   float maxDistance, uint32_t mask, bool triggers,
                                                   const QueryFilter* filter) {
    const float len = glm::length(dir);
    if (!(len > 1e-12f) || !IsFinite(origin) || !std::isfinite(len) || !(radius > 0.0f) || !std::isfinite(radius) ||
        !(maxDistance > 0.0f) || mask == 0)
        return std::nullopt;
    RayWalk r;
    r.o = origin;
    r.d = dir / len;
    r.inv = Vec3(1.0f) / r.d;
    // A longer or endless cast is cut to 1e6, and nothing beyond that is reported.
    r.tmax = std::min(maxDistance, 1e6f);
    r.inflate = Vec3(radius);
    const Proxy* best = nullptr;
    ShapeHit bestHit;
    auto visit = [&](Proxy* p) {
        if (filter && filter->Skips(*p)) return;
        ShapeHit h;
        if (SphereCastProxy(*p, r.o, radius, r.d, r.tmax, h)) {
            r.tmax = h.t;
            best = p;
            bestHit = h;
        }
    };
    ForTrees(trees_, mask, triggers, [&](const btDbvtNode* root) { WalkRay(root, r, visit); });
    if (!best) return std::nullopt;
    return MakeHit(*best, bestHit);
}

// =============================================================================================
// Character controller sweeps

PhysicsWorld::Sweep PhysicsWorld::SweepCapsule(const btCapsuleShape& shape, const Vec3& from, const Vec3& motion,
                                               const QueryFilter& filter) {
    Sweep out;
    const float len = glm::length(motion);
    // A motion this short has no dependable direction. It reports no hit, which also holds for a
    // motion that is not a number.
    if (!(len > 1e-7f)) return out;
    const Vec3 dir = motion / len;
    const btTransform t0(btQuaternion::getIdentity(), ToBt(from));
    const btTransform t1(btQuaternion::getIdentity(), ToBt(from + motion));
    btVector3 mn0, mx0, mn1, mx1;
    shape.getAabb(t0, mn0, mx0);
    shape.getAabb(t1, mn1, mx1);
    // One box round the start and end bounds holds the whole straight path, as the capsule does
    // not turn on the way. On a long diagonal it also takes in colliders far off the path, which
    // the exact sweep then rejects.
    mn0.setMin(mn1);
    mx0.setMax(mx1);
    const btDbvtVolume vol = btDbvtVolume::FromMM(mn0, mx0);
    float best = len;
    auto visit = [&](Proxy* p) {
        if (filter.Skips(*p)) return;
        ShapeHit h;
        if (SweepProxy(*p, shape, t0, t1, dir, len, h) && h.t < best) {
            best = h.t;
            out.hit = true;
            out.h = h;
            out.proxy = p;
        }
    };
    // Controllers are stopped by solid colliders of all 32 layers; no mask applies and triggers
    // never block. What should not block has to be named in the filter.
    for (int layer = 0; layer < 32; ++layer)
        if (const btDbvtNode* root = trees_[static_cast<size_t>(TreeIndex(layer, false))].m_root) VisitBox(root, vol, visit);
    return out;
}

Vec3 PhysicsWorld::Depenetrate(const btCapsuleShape& shape, Vec3 pos, const QueryFilter& filter) {
    // Pushes the capsule out of what it overlaps, a few rounds (other objects may have moved into it).
    for (int round = 0; round < 4; ++round) {
        const btTransform t(btQuaternion::getIdentity(), ToBt(pos));
        btVector3 mn, mx;
        shape.getAabb(t, mn, mx);
        const btDbvtVolume vol = btDbvtVolume::FromMM(mn, mx);
        // The pushes of a round are gathered against one fixed position and applied together at
        // its end, so the order in which the tree yields colliders does not decide which contact
        // is seen.
        Vec3 push(0.0f);
        int count = 0;
        auto resolve = [&](const btConvexShape* other, const btTransform& ot) {
            btGjkEpaSolver2::sResults r;
            const float margins = shape.getMargin() + other->getMargin();
            // Succeeds while the cores are still apart, which is the usual shallow contact. The
            // overlap is then what the margins cover beyond the gap: margins of 0.54 in all and a
            // gap of 0.3 give a depth of 0.24.
            if (btGjkEpaSolver2::Distance(&shape, t, other, ot, ot.getOrigin() - t.getOrigin(), r)) {
                const float depth = margins - r.distance;
                // Contacts shallower than this are left alone, so a capsule merely resting against
                // something is not moved.
                if (depth > 1e-4f) {
                    push += ToVec(r.normal) * depth;  // normal points from the other shape to the capsule
                    ++count;
                }
                return;
            }
            // The cores themselves overlap, so there is no gap to measure and the costlier
            // penetration solver is used. w0 lies on the capsule and w1 on the other shape; moving
            // by w1 - w0 brings the two together at the surface.
            if (btGjkEpaSolver2::Penetration(&shape, t, other, ot, ot.getOrigin() - t.getOrigin(), r)) {
                const Vec3 w0 = ToVec(r.witnesses[0]), w1 = ToVec(r.witnesses[1]);
                push += w1 - w0;
                ++count;
            }
        };
        auto visit = [&](Proxy* p) {
            if (filter.Skips(*p)) return;
            if (p->params.kind != Collider::ShapeKind::Mesh) {
                resolve(static_cast<const btConvexShape*>(p->shape.get()), p->CoPose());
                return;
            }
            const btTransform meshT = p->CoPose();
            btVector3 lmn, lmx;
            shape.getAabb(meshT.inverse() * t, lmn, lmx);
            TriangleVisitor v([&](const btVector3* tri, int) {
                btTriangleShape ts(tri[0], tri[1], tri[2]);
                ts.setMargin(0.0f);
                resolve(&ts, meshT);
                // Returning false visits every triangle, since each one touched adds its own push.
                return false;
            });
            static_cast<const btBvhTriangleMeshShape&>(*p->shape).processAllTriangles(&v, lmn, lmx);
        };
        for (int layer = 0; layer < 32; ++layer)
            if (const btDbvtNode* root = trees_[static_cast<size_t>(TreeIndex(layer, false))].m_root)
                VisitBox(root, vol, visit);
        // Nothing overlaps any more, or the solver gave a push that is not finite. In both cases
        // the position reached by the earlier rounds is kept.
        if (count == 0 || !IsFinite(push)) break;
        pos += push;
    }
    return pos;
}

// =============================================================================================
// Static geometry for navigation

void PhysicsWorld::AppendProxyGeometry(const Proxy& p, std::vector<Vec3>& verts, std::vector<int>& tris) const {
    // verts may already hold the geometry of other colliders, so every index added here is offset
    // by its size at the start.
    const int base = static_cast<int>(verts.size());
    auto addTri = [&](int a, int b, int c, bool orient) {
        if (orient) {
            // Convex shapes: make (b - a) x (c - a) point away from the centre.
            const Vec3& va = verts[static_cast<size_t>(a)];
            const Vec3 n = glm::cross(verts[static_cast<size_t>(b)] - va, verts[static_cast<size_t>(c)] - va);
            const Vec3 centroid = (va + verts[static_cast<size_t>(b)] + verts[static_cast<size_t>(c)]) / 3.0f;
            // Swapping two corners reverses the winding. The tables and loops below need not care
            // about it as long as the shape is convex and p.pos is its centre.
            if (glm::dot(n, centroid - p.pos) < 0) std::swap(b, c);
        }
        tris.push_back(a);
        tris.push_back(b);
        tris.push_back(c);
    };
    switch (p.params.kind) {
        case Collider::ShapeKind::Box: {
            for (int i = 0; i < 8; ++i) {
                // The bits of i pick the sign on each axis: corner 5, binary 101, is at +x, -y,
                // +z. The quads below rely on this numbering, and each lists its corners in order
                // round the face so that it can be split along a diagonal.
                const Vec3 l((i & 1) ? p.halfExtents.x : -p.halfExtents.x, (i & 2) ? p.halfExtents.y : -p.halfExtents.y,
                             (i & 4) ? p.halfExtents.z : -p.halfExtents.z);
                verts.push_back(p.pos + p.rot * l);
            }
            static constexpr int kQuads[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3},
                                                 {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
            for (const auto& q : kQuads) {
                addTri(base + q[0], base + q[1], base + q[2], true);
                addTri(base + q[0], base + q[2], base + q[3], true);
            }
            break;
        }
        case Collider::ShapeKind::Sphere:
        case Collider::ShapeKind::Capsule: {
            // Rings of a sphere, the halves pushed apart along the axis for a capsule.
            constexpr int kSeg = 12, kRings = 6;
            const float half = p.params.kind == Collider::ShapeKind::Capsule ? p.halfSegment : 0.0f;
            const Vec3 up = p.params.kind == Collider::ShapeKind::Capsule ? p.axisDir : Vec3(0, 1, 0);
            // The cross product needs a helper direction clearly apart from up. For an axis that
            // is nearly vertical the y axis would give a vector close to zero, which cannot be
            // normalized, so x is used.
            const Vec3 side = std::abs(up.y) < 0.9f ? glm::normalize(glm::cross(up, Vec3(0, 1, 0)))
                                                    : glm::normalize(glm::cross(up, Vec3(1, 0, 0)));
            const Vec3 fwd = glm::cross(up, side);
            for (int ring = 0; ring <= kRings; ++ring) {
                const float phi = 3.14159265f * static_cast<float>(ring) / kRings;  // 0 at the top
                const float y = std::cos(phi), rr = std::sin(phi);
                // The rings down to the equator move up by half and the rest move down. For a
                // sphere half is zero and nothing shifts.
                const float shift = ring <= kRings / 2 ? half : -half;
                for (int s = 0; s < kSeg; ++s) {
                    const float th = 6.2831853f * static_cast<float>(s) / kSeg;
                    verts.push_back(p.pos + up * (y * p.radius + shift) +
                                    (side * std::cos(th) + fwd * std::sin(th)) * (rr * p.radius));
                }
                if (ring == kRings / 2 && half > 0) {
                    // The cylinder: a second ring at the same angle on the lower half.
                    for (int s = 0; s < kSeg; ++s) {
                        const float th = 6.2831853f * static_cast<float>(s) / kSeg;
                        verts.push_back(p.pos + up * (-half) + (side * std::cos(th) + fwd * std::sin(th)) * p.radius);
                    }
                }
            }
            // A sphere has 7 rings; a capsule with a core of some length has 8, because the
            // equator is there twice. Counting the vertices covers both.
            const int rings = static_cast<int>(verts.size() - static_cast<size_t>(base)) / kSeg;
            for (int ring = 0; ring + 1 < rings; ++ring)
                for (int s = 0; s < kSeg; ++s) {
                    const int a = base + ring * kSeg + s, b = base + ring * kSeg + (s + 1) % kSeg;
                    const int c = a + kSeg, d = b + kSeg;
                    // All vertices of the first and last ring fall on a pole. A triangle with two
                    // corners there would have no area, so it is left out at either end, and a
                    // sphere gives 120 triangles instead of 144.
                    if (ring > 0) addTri(a, b, d, true);
                    if (ring + 2 < rings) addTri(a, d, c, true);
                }
            break;
        }
        case Collider::ShapeKind::Mesh: {
            const btTransform& t = p.CoPose();
            for (const btVector3& v : p.meshVerts) verts.push_back(ToVec(t * v));
            // A mesh keeps its own winding, as it need not be convex and no centre could tell
            // which side is out. Indices left over after the last full triple are ignored.
            for (size_t i = 0; i + 2 < p.meshIndices.size(); i += 3)
                addTri(base + p.meshIndices[i], base + p.meshIndices[i + 1], base + p.meshIndices[i + 2], false);
            break;
        }
    }
}

// Appends the triangles of colliders that stay put: those in a tree that are no trigger and belong
// to no body or controller. Kinematic bodies are left out too, even when they do not move. Poses
// are those of the last sync.
void PhysicsWorld::CollectStaticGeometry(std::vector<Vec3>& verts, std::vector<int>& tris, uint32_t mask) {
    for (const auto& p : proxies_)
        if (p->leaf && !p->body && !p->controller && !p->trigger && (mask & (1u << p->layer)))
            AppendProxyGeometry(*p, verts, tris);
}

// Picks colliders by the same rules as CollectStaticGeometry but returns boxes whole, with their
// rotation and half extents. Other shapes are passed over, so a caller needing everything must
// take those from the triangles.
void PhysicsWorld::CollectStaticBoxes(std::vector<StaticBox>& boxes, uint32_t mask) {
    for (const auto& p : proxies_)
        if (p->leaf && !p->body && !p->controller && !p->trigger && (mask & (1u << p->layer)) &&
            p->params.kind == Collider::ShapeKind::Box)
            boxes.push_back({p->pos, p->rot, p->halfExtents, p->layer, p->collider});
}

}  // namespace engine::physics_internal

// CharacterController::Move: three sweeps of an upright capsule.
//   up    by the rising part of the move plus the step offset (when walking, not when rising);
//   side  the horizontal part, sliding along what it meets: walkable slopes lift the capsule, walls
//         and steep slopes only deflect it sideways;
//   down  by the step taken plus the falling part, landing on walkable ground or sliding off steep
//         ground.
// A stepped move that ends higher on steep ground is redone without the step, so steep slopes are
// never climbed a step at a time. The capsule keeps `skinWidth` of clearance from what it touches.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine::physics_internal {

namespace {
struct Touch {
    Proxy* proxy;
    ShapeHit hit;
    Vec3 dir;
    float length;
};

struct Attempt {
    Vec3 pos{0.0f};
    CollisionFlags flags = CollisionFlags::None;
    bool steepLanding = false;
    float landedOn = -1e30f;  // height of the contact the down sweep landed on
    std::vector<Touch> touches;
};
}  // namespace

CollisionFlags PhysicsWorld::MoveController(CharacterController& c, const Vec3& delta) {
    Proxy* self = c.proxy_;
    if (!IsFinite(delta)) {
        Log::Error("physics: CharacterController on '" + c.Object().Path() + "' was asked to move by a non-finite "
                   "delta; ignored");
        return c.collisionFlags_;
    }
    SyncIfStale();
    if (self) SyncProxy(*self, false);
    if (!self || !self->leaf) {
        c.Object().Transform().Translate(delta);
        c.collisionFlags_ = CollisionFlags::None;
        return c.collisionFlags_;
    }
    if (glm::length(delta) < c.minMoveDistance_) return c.collisionFlags_;

    const btCapsuleShape shape(self->radius, self->halfSegment * 2.0f);
    const QueryFilter filter{&c.Object(), nullptr};
    const float skin = std::max(c.skinWidth_, 1e-4f);
    const float slopeCos = std::cos(glm::radians(std::clamp(c.slopeLimit_, 0.0f, 90.0f))) - 1e-4f;
    const float fullHeight = 2.0f * (self->radius + self->halfSegment);
    const float step = std::clamp(c.stepOffset_, 0.0f, fullHeight);
    const Vec3 start = self->pos;
    const Vec3 down(0.0f, -1.0f, 0.0f);

    auto record = [](Attempt& a, const Sweep& s, const Vec3& dir, float len) {
        for (const Touch& t : a.touches)
            if (t.proxy == s.proxy) return;
        a.touches.push_back({s.proxy, s.h, dir, len});
    };
    // Walkable: the contact normal is within the slope limit, or the contact is on an edge whose top,
    // just inside the edge, is.
    auto walkable = [&](const Sweep& s) {
        const Vec3 n = s.h.normal;
        if (n.y >= slopeCos) return true;
        if (n.y <= 0.01f) return false;
        Vec3 nh(n.x, 0.0f, n.z);
        const float l = glm::length(nh);
        if (l < 1e-6f) return false;
        nh /= l;
        const Vec3 probe = s.h.point - nh * 0.02f + Vec3(0.0f, 0.05f, 0.0f);
        const auto ray = Raycast(probe, down, 0.1f, 0xFFFFFFFFu, false, &filter);
        return ray && ray->normal.y >= slopeCos;
    };
    auto slide = [&](Attempt& a, Vec3 motion) {
        const Vec3 original = motion;
        for (int i = 0; i < 4; ++i) {
            const float len = glm::length(motion);
            if (len < 1e-6f) break;
            const Vec3 dir = motion / len;
            const Sweep s = SweepCapsule(shape, a.pos, motion, filter);
            if (!s.hit) {
                a.pos += motion;
                break;
            }
            const float travel = std::max(s.h.t - skin, 0.0f);
            a.pos += dir * travel;
            record(a, s, dir, len);
            Vec3 n = s.h.normal;
            const bool walk = n.y >= slopeCos;
            if (walk)
                a.flags = a.flags | CollisionFlags::Below;
            else if (n.y < -0.5f)
                a.flags = a.flags | CollisionFlags::Above;
            else
                a.flags = a.flags | CollisionFlags::Sides;
            if (!walk) {
                // Walls and steep slopes turn the move sideways, never upward.
                n.y = 0.0f;
                const float nl = glm::length(n);
                if (nl < 1e-6f) break;
                n /= nl;
            }
            const Vec3 rest = dir * (len - travel);
            motion = rest - n * glm::dot(rest, n);
            if (glm::dot(motion, original) <= 0.0f) break;
        }
    };
    auto fall = [&](Attempt& a, float dist) {
        Vec3 motion = down * dist;
        for (int i = 0; i < 3; ++i) {
            const float len = glm::length(motion);
            if (len < 1e-6f) break;
            const Vec3 dir = motion / len;
            const Sweep s = SweepCapsule(shape, a.pos, motion, filter);
            if (!s.hit) {
                a.pos += motion;
                break;
            }
            const float travel = std::max(s.h.t - skin, 0.0f);
            a.pos += dir * travel;
            record(a, s, dir, len);
            if (walkable(s)) {
                a.flags = a.flags | CollisionFlags::Below;
                a.landedOn = s.h.point.y;
                break;
            }
            if (s.h.normal.y <= 0.0f) break;
            // Steep ground: slide off it.
            a.steepLanding = true;
            a.flags = a.flags | CollisionFlags::Sides;
            const Vec3 rest = dir * (len - travel);
            motion = rest - s.h.normal * glm::dot(rest, s.h.normal);
            if (motion.y >= -1e-6f) break;
        }
    };
    const Vec3 horizontal(delta.x, 0.0f, delta.z);
    const bool hasHorizontal = glm::length(horizontal) > 1e-6f;
    const Vec3 begin = Depenetrate(shape, start, filter);
    auto attempt = [&](bool withStep) {
        Attempt a;
        a.pos = begin;
        const float rise = std::max(delta.y, 0.0f);
        const float upDist = rise + (withStep ? step : 0.0f);
        float stepUsed = 0.0f;
        if (upDist > 1e-6f) {
            const Sweep s = SweepCapsule(shape, a.pos, Vec3(0.0f, upDist, 0.0f), filter);
            float moved = upDist;
            if (s.hit) {
                moved = std::max(s.h.t - skin, 0.0f);
                record(a, s, Vec3(0.0f, 1.0f, 0.0f), upDist);
                if (rise > 0.0f) a.flags = a.flags | CollisionFlags::Above;
            }
            a.pos.y += moved;
            stepUsed = moved - std::min(moved, rise);
        }
        if (hasHorizontal) slide(a, horizontal);
        const float drop = stepUsed + std::max(-delta.y, 0.0f);
        if (drop > 1e-6f) fall(a, drop);
        return a;
    };

    const bool wantStep = step > 0.0f && hasHorizontal && delta.y <= 0.0f;
    Attempt a = attempt(wantStep);
    // A step is kept only if it ends on walkable ground no higher than the step offset above the
    // feet; otherwise (steep ground, or the rim of a taller ledge) the move is redone flat.
    const float feet = begin.y - self->halfSegment - self->radius;
    if (wantStep && a.pos.y > begin.y + 1e-3f && (a.steepLanding || a.landedOn > feet + step + skin))
        a = attempt(false);
    if (!Any(a.flags & CollisionFlags::Below) && delta.y <= 0.0f) {
        // Resting on the ground without moving into it still counts as grounded.
        const Sweep s = SweepCapsule(shape, a.pos, down * (skin * 2.0f + 1e-3f), filter);
        if (s.hit && walkable(s)) a.flags = a.flags | CollisionFlags::Below;
    }

    const Vec3 moved = a.pos - start;
    Transform& t = c.Object().Transform();
    t.SetPosition(t.Position() + moved);
    SyncProxy(*self, false);
    const float dt = Time::DeltaTime();
    c.velocity_ = dt > 0.0f ? moved / dt : Vec3(0.0f);
    c.collisionFlags_ = a.flags;

    if (a.touches.empty() || !World::HasCurrent()) return a.flags;
    // Report after the move, through refs: a handler may disable or destroy things.
    struct Pending {
        Ref<Collider> collider;
        ControllerHit hit;
    };
    std::vector<Pending> pending;
    pending.reserve(a.touches.size());
    for (const Touch& touch : a.touches) {
        ControllerHit h;
        h.controller = &c;
        h.point = touch.hit.point;
        h.normal = touch.hit.normal;
        h.moveDirection = touch.dir;
        h.moveLength = touch.length;
        pending.push_back({Ref<Collider>(touch.proxy->collider), h});
    }
    const Ref<Collider> selfRef(&c);
    const CollisionFlags flags = a.flags;
    for (Pending& p : pending) {
        if (!selfRef.Get() || !c.Object().ActiveInHierarchy()) break;
        Collider* other = p.collider.Get();
        if (!other) continue;
        p.hit.collider = other;
        p.hit.rigidbody = other->AttachedRigidBody();
        p.hit.object = &other->Object();
        World::Current().DeliverControllerHit(c.Object(), p.hit);
    }
    return flags;
}

void PhysicsWorld::TeleportController(CharacterController& c, const Vec3& position) {
    if (!IsFinite(position)) {
        Log::Error("physics: CharacterController on '" + c.Object().Path() + "' was teleported to a non-finite "
                   "position; ignored");
        return;
    }
    c.Object().Transform().SetPosition(position);
    if (c.proxy_) SyncProxy(*c.proxy_, false);
}

}  // namespace engine::physics_internal

#include "engine/physics/internal/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace engine::physics_internal {

namespace {

// Collision groups of the dynamics world: static and kinematic objects only meet dynamic bodies.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
constexpr int kGroupKinematic = btBroadphaseProxy::KinematicFilter;

// btCollisionObject user index: what the user pointer points at.
constexpr int kUserProxy = 1;
constexpr int kUserBody = 2;

// A contact point counts as touching within this separation (metres).
constexpr float kContactSlop = 0.005f;
// Fat bounds of moving colliders in the query trees (metres), so small moves skip re-insertion.
constexpr float kMovingMargin = 0.1f;
constexpr float kMaxLead = 1.0f;  // how far ahead (m) a moving leaf is grown at most
// How near a dynamic body brings kinematic bodies into Bullet's world, and how many steps without
// one near they stay there.
constexpr float kReachMargin = 0.5f;
constexpr uint64_t kParkAfterSteps = 50;

std::string Where(const SceneObject& o) { return fmt::format("'{}'", o.Path()); }

const char* KindName(const Proxy& p) {
    if (p.controller) return "CharacterController";
    switch (p.params.kind) {
        case Collider::ShapeKind::Box: return "BoxCollider";
        case Collider::ShapeKind::Sphere: return "SphereCollider";
        case Collider::ShapeKind::Capsule: return "CapsuleCollider";
        case Collider::ShapeKind::Mesh: return "MeshCollider";
    }
    return "collider";
}

bool Positive(float v) { return std::isfinite(v) && v > 0.0f; }

// Bitwise, so a NaN field compares equal to itself and a bad value is reported once.
bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool Same(const Vec3& a, const Vec3& b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }
bool Same(const Collider::ShapeParams& a, const Collider::ShapeParams& b) {
    return a.kind == b.kind && Same(a.size, b.size) && Same(a.radius, b.radius) && Same(a.height, b.height) &&
           a.direction == b.direction && a.meshRevision == b.meshRevision;
}

bool SameTransform(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-8f) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::abs(std::abs(qa.dot(qb)) - 1.0f) < 1e-6f;
}

// Damping factor per second that gives v / (1 + drag x dt) per fixed step.
float DampingFromDrag(float drag) {
    if (!(drag > 0.0f) || !std::isfinite(drag)) return 0.0f;
    const float dt = Time::kFixedStep;
    const float keep = std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
    return std::clamp(1.0f - keep, 0.0f, 1.0f);
}

float ShapeVolume(const Proxy& p) {
    switch (p.params.kind) {
        case Collider::ShapeKind::Box: return 8.0f * p.halfExtents.x * p.halfExtents.y * p.halfExtents.z;
        case Collider::ShapeKind::Sphere: return 4.18879f * p.radius * p.radius * p.radius;
        case Collider::ShapeKind::Capsule:
            return 4.18879f * p.radius * p.radius * p.radius + 6.28319f * p.radius * p.radius * p.halfSegment;
        case Collider::ShapeKind::Mesh: return 0.0f;
    }
    return 0.0f;
}

}  // namespace

bool QueryFilter::Skips(const Proxy& p) const {
    if (skipBody && p.body == skipBody) return true;
    if (skipHierarchy && (p.object == skipHierarchy || p.object->Transform().IsChildOf(skipHierarchy->Transform())))
        return true;
    return false;
}

// =============================================================================================
// Construction

PhysicsWorld::PhysicsWorld() {
    dynamics_.setGravity(ToBt(gravity_));
    // Ragdoll chains need more solver rounds than the default 10 to hold their joints together.
    dynamics_.getSolverInfo().m_numIterations = 20;
    // Static colliders are asleep and refreshed by us when moved, so Bullet does not recompute the
    // bounds of the whole level every step.
    dynamics_.setForceUpdateAllAabbs(false);
    for (btDbvt& t : trees_) t.m_lkhd = -1;
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& j : joints_) {
        if (j->constraint) dynamics_.removeConstraint(j->constraint.get());
        j->joint->entry_ = nullptr;
    }
    joints_.clear();
    for (auto& w : wheels_) w->wheel->entry_ = nullptr;
    wheels_.clear();
    for (auto& b : bodies_) {
        if (b->vehicle && b->inWorld && !b->kinematic) dynamics_.removeAction(b->vehicle.get());
        if (b->inWorld && !b->parked) dynamics_.removeRigidBody(b->body.get());
        b->component->entry_ = nullptr;
    }
    bodies_.clear();
    for (auto& p : proxies_) {
        if (p->inDynamics) dynamics_.removeCollisionObject(&p->co);
        if (p->leaf) trees_[static_cast<size_t>(p->tree)].remove(p->leaf);
        if (p->tightLeaf) triggerBounds_.remove(p->tightLeaf);
        p->collider->proxy_ = nullptr;
    }
    proxies_.clear();
    for (auto& [t, w] : watched_) t->SetChangeList(nullptr);
    watched_.clear();
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    if (!IsFinite(g)) {
        Log::Error("physics: gravity must be finite; kept the previous value");
        return;
    }
    gravity_ = g;
    dynamics_.setGravity(ToBt(g));
    for (auto& b : bodies_)
        if (b->body && b->inWorld) ApplyBodyState(*b);
}

// =============================================================================================
// Colliders

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.proxy_) return;
    auto p = std::make_unique<Proxy>();
    p->collider = &c;
    p->object = &c.Object();
    p->controller = dynamic_cast<CharacterController*>(&c);
    p->id = nextId_++;
    p->index = proxies_.size();
    p->co.setUserPointer(p.get());
    p->co.setUserIndex(kUserProxy);
    c.proxy_ = p.get();
    Proxy& ref = *p;
    proxies_.push_back(std::move(p));
    Watch(ref);
    SyncProxy(ref, true);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    Proxy* p = c.proxy_;
    if (!p) return;
    Unwatch(*p);
    RemoveFromTree(*p);
    DetachProxy(*p);
    DropPairs(*p);
    const size_t i = p->index;
    c.proxy_ = nullptr;
    if (i + 1 != proxies_.size()) {
        proxies_[i] = std::move(proxies_.back());
        proxies_[i]->index = i;
    }
    proxies_.pop_back();
}

void PhysicsWorld::RefreshCollider(Collider& c) {
    if (c.proxy_) SyncProxy(*c.proxy_, false);
}

bool PhysicsWorld::BuildShape(Proxy& p) {
    p.shape.reset();
    p.meshArray.reset();
    p.meshVerts.clear();
    p.meshIndices.clear();
    const Collider::ShapeParams& sp = p.params;
    const Vec3 s = glm::abs(p.scale);
    const bool scaleOk = IsFinite(s) && s.x > 0 && s.y > 0 && s.z > 0;
    // Bad content gets one error line; a zero scale (something shrunk away) is silent.
    auto bad = [&](const std::string& why) {
        Log::Error(fmt::format("physics: {} on {} {}; left out of the world", KindName(p), Where(*p.object), why));
        return false;
    };
    switch (sp.kind) {
        case Collider::ShapeKind::Box: {
            if (!Positive(sp.size.x) || !Positive(sp.size.y) || !Positive(sp.size.z))
                return bad(fmt::format("has size ({}, {}, {}): every size must be positive", sp.size.x, sp.size.y,
                                       sp.size.z));
            if (!scaleOk) return false;
            p.halfExtents = sp.size * s * 0.5f;
            auto box = std::make_unique<btBoxShape>(ToBt(p.halfExtents));
            const float minHalf = std::min({p.halfExtents.x, p.halfExtents.y, p.halfExtents.z});
            box->setMargin(std::min(0.04f, minHalf * 0.25f));
            p.shape = std::move(box);
            return true;
        }
        case Collider::ShapeKind::Sphere: {
            if (!Positive(sp.radius)) return bad(fmt::format("has radius {}: it must be positive", sp.radius));
            if (!scaleOk) return false;
            p.radius = sp.radius * std::max({s.x, s.y, s.z});
            p.shape = std::make_unique<btSphereShape>(p.radius);
            return true;
        }
        case Collider::ShapeKind::Capsule: {
            if (!Positive(sp.radius) || !std::isfinite(sp.height) || sp.height < 0.0f)
                return bad(fmt::format("has radius {} and height {}: the radius must be positive and the height "
                                       "not negative",
                                       sp.radius, sp.height));
            if (sp.direction < 0 || sp.direction > 2)
                return bad(fmt::format("has direction {}: it must be 0 (X), 1 (Y) or 2 (Z)", sp.direction));
            if (!scaleOk) return false;
            const int a = sp.direction;
            const float along = s[a];
            const float across = std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
            p.radius = sp.radius * across;
            p.halfSegment = std::max(0.0f, sp.height * along * 0.5f - p.radius);
            const float seg = p.halfSegment * 2.0f;
            if (a == 0)
                p.shape = std::make_unique<btCapsuleShapeX>(p.radius, seg);
            else if (a == 1)
                p.shape = std::make_unique<btCapsuleShape>(p.radius, seg);
            else
                p.shape = std::make_unique<btCapsuleShapeZ>(p.radius, seg);
            return true;
        }
        case Collider::ShapeKind::Mesh: {
            const auto& mc = static_cast<const MeshCollider&>(*p.collider);
            const auto& v = mc.Vertices();
            const auto& idx = mc.Indices();
            if (idx.empty() && v.empty()) return false;  // not given yet (added in code, filled next)
            if (idx.empty() || idx.size() % 3 != 0)
                return bad(fmt::format("has {} indices: it needs three per triangle and at least one triangle",
                                       idx.size()));
            for (size_t i = 0; i < idx.size(); ++i)
                if (idx[i] < 0 || static_cast<size_t>(idx[i]) >= v.size())
                    return bad(fmt::format("has index {} = {} outside its {} vertices", i, idx[i], v.size()));
            for (size_t i = 0; i < v.size(); ++i)
                if (!IsFinite(v[i])) return bad(fmt::format("has a non-finite vertex {}", i));
            if (!scaleOk) return false;
            p.meshVerts.reserve(v.size());
            for (const Vec3& x : v) p.meshVerts.push_back(ToBt(x * s));
            p.meshIndices = idx;
            p.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(idx.size() / 3), p.meshIndices.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(p.meshVerts.size()), const_cast<btScalar*>(&p.meshVerts[0][0]),
                static_cast<int>(sizeof(btVector3)));
            p.shape = std::make_unique<btBvhTriangleMeshShape>(p.meshArray.get(), true);
            return true;
        }
    }
    return false;
}

void PhysicsWorld::UpdatePose(Proxy& p) {
    const Transform& t = p.object->Transform();
    const Vec3 opos = t.Position();
    const Quat orot = t.Rotation();
    p.version = t.Version();
    const Vec3 wpos = t.TransformPoint(p.center);
    if (!IsFinite(opos) || !IsFinite(orot) || !IsFinite(wpos)) {
        if (!p.reportedPose) {
            Log::Error("physics: " + std::string(KindName(p)) + " on " + Where(*p.object) +
                       " has a non-finite pose; it keeps its last place");
            p.reportedPose = true;
        }
        return;
    }
    p.reportedPose = false;
    p.pos = wpos;
    p.rot = p.controller ? Quat(1.0f, 0.0f, 0.0f, 0.0f) : orot;
    static constexpr Vec3 kAxes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    p.axisDir = p.rot * kAxes[std::clamp(p.params.direction, 0, 2)];
    // Bullet's pose of a collider outside its world is only read by some queries: written when
    // one asks (a crowd's hit boxes are mostly boxes, which need none of it).
    if (p.inDynamics) {
        p.co.setWorldTransform(ToBt(p.pos, p.rot));
        p.coStale = false;
    } else {
        p.coStale = true;
    }
    p.posed = true;
}

void PhysicsWorld::PlaceInTree(Proxy& p) {
    const int tree = TreeIndex(p.layer, p.trigger);
    btDbvtVolume vol;
    if (p.params.kind == Collider::ShapeKind::Box) {
        // A box's bounds from the pose already read: no visit to the shape (a miss per hit box).
        const glm::mat3 r = glm::mat3_cast(p.rot);
        const Vec3 e = glm::abs(r[0]) * p.halfExtents.x + glm::abs(r[1]) * p.halfExtents.y +
                       glm::abs(r[2]) * p.halfExtents.z;
        p.boundsMin = p.pos - e;
        p.boundsMax = p.pos + e;
        vol = btDbvtVolume::FromMM(ToBt(p.boundsMin), ToBt(p.boundsMax));
    } else {
        btVector3 mn, mx;
        p.shape->getAabb(p.CoPose(), mn, mx);
        vol = btDbvtVolume::FromMM(mn, mx);
    }
    if (p.leaf && p.tree != tree) RemoveFromTree(p);
    btDbvt& t = trees_[static_cast<size_t>(tree)];
    if (!p.leaf) {
        p.leaf = t.insert(vol, &p);
        p.tree = tree;
        if (tree & 1) {
            p.triggerSlot = triggers_.size();
            triggers_.push_back(&p);
            p.tightLeaf = triggerBounds_.insert(vol, &p);
        }
        ++insertsSinceBuild_[static_cast<size_t>(tree)];
        p.placedAt = p.pos;
    } else if (p.Moving()) {
        // A leaf that left its grown bounds is grown again by the margin and, on the side it is
        // heading, by as far as it went since the last time: a walking crowd re-inserts its
        // leaves a few times less often.
        if (!p.leaf->volume.Contain(vol)) {
            const Vec3 went = p.pos - p.placedAt;
            t.update(p.leaf, vol, ToBt(glm::clamp(went, Vec3(-kMaxLead), Vec3(kMaxLead))), kMovingMargin);
            p.placedAt = p.pos;
        }
    } else {
        t.update(p.leaf, vol);
    }
}

void PhysicsWorld::RemoveFromTree(Proxy& p) {
    if (!p.leaf) return;
    trees_[static_cast<size_t>(p.tree)].remove(p.leaf);
    p.leaf = nullptr;
    p.tree = -1;
    if (p.triggerSlot != ~size_t(0)) {
        Proxy* last = triggers_.back();
        triggers_[p.triggerSlot] = last;
        last->triggerSlot = p.triggerSlot;
        triggers_.pop_back();
        p.triggerSlot = ~size_t(0);
        triggerBounds_.remove(p.tightLeaf);
        p.tightLeaf = nullptr;
    }
}

void PhysicsWorld::RebuildBusyTrees() {
    // Leaves inserted one by one (a scene loading) make a poor tree; rebuild it top-down once a
    // good share of it is new. A few hundred leaves take tens of microseconds.
    for (int i = 0; i < kTreeCount; ++i) {
        int& n = insertsSinceBuild_[static_cast<size_t>(i)];
        btDbvt& t = trees_[static_cast<size_t>(i)];
        if (n >= 16 && n * 4 >= t.m_leaves) t.optimizeTopDown();
        if (n >= 16 || t.m_leaves == 0) n = 0;
    }
}

void PhysicsWorld::SyncProxy(Proxy& p, bool force, bool checkParams) {
    Collider& c = *p.collider;
    const Transform& t = p.object->Transform();
    const bool moved = t.Version() != p.version;
    const Collider::ShapeParams params = checkParams || force ? c.Params() : p.params;
    const bool trigger = p.controller ? false : c.isTrigger_;
    const int layer = p.object->Layer();
    if (!force && !moved && Same(params, p.params) && trigger == p.trigger && layer == p.layer &&
        Same(c.center_, p.center))
        return;

    bool shapeChanged = force || !Same(params, p.params);
    bool reparented = false;
    if (moved || force) {
        const Vec3 scale = t.LossyScale();
        if (!Same(scale, p.scale)) {
            p.scale = scale;
            shapeChanged = true;
        }
        // Moved under another parent: it may belong to another body now.
        const SceneObject* parent = p.object->Parent();
        reparented = parent != p.parent;
        p.parent = parent;
    }
    const bool membership = shapeChanged || reparented || trigger != p.trigger || layer != p.layer;
    const bool wasIn = p.leaf != nullptr;
    if (shapeChanged) {
        p.params = params;
        p.shapeValid = BuildShape(p);
    }
    const Vec3 centerBefore = p.center;
    p.center = c.center_;
    p.trigger = trigger;
    p.layer = layer;
    UpdatePose(p);

    if (!p.shapeValid || !p.posed) {
        RemoveFromTree(p);
        DetachProxy(p);
        return;
    }
    PlaceInTree(p);
    if (membership || !wasIn) {
        AttachProxy(p);
        return;
    }
    if (p.body) {
        // A collider on the body's own object keeps its place in the body while its centre and
        // scale stay (a change of either rebuilt the body above).
        const bool fixedInBody = p.onBodyObject && Same(c.center_, centerBefore);
        if (p.childIndex >= 0 && !fixedInBody) {
            const btTransform local = BodyTransformFromObject(*p.body).inverse() * p.CoPose();
            if (!SameTransform(local, p.localInBody)) {
                p.localInBody = local;
                p.body->compound.updateChildTransform(p.childIndex, local, true);
            }
        }
    } else if (p.inDynamics) {
        dynamics_.updateSingleAabb(&p.co);
    }
}

BodyEntry* PhysicsWorld::FindBodyFor(const Proxy& p) const {
    if (p.controller) return nullptr;
    for (const SceneObject* o = p.object; o; o = o->Parent())
        if (RigidBody* rb = o->GetComponent<RigidBody>()) return rb->entry_;
    return nullptr;
}

void PhysicsWorld::AttachProxy(Proxy& p) {
    BodyEntry* want = p.leaf ? FindBodyFor(p) : nullptr;
    DetachProxy(p);
    if (!p.leaf) return;
    if (want) {
        p.body = want;
        p.onBodyObject = want->object == p.object;
        want->children.push_back(&p);
        want->dirty = true;
        RebuildBody(*want);
        return;
    }
    if (!p.trigger) AddStaticObject(p);
}

void PhysicsWorld::DetachProxy(Proxy& p) {
    if (BodyEntry* b = p.body) {
        p.body = nullptr;
        p.onBodyObject = false;
        p.childIndex = -1;
        b->children.erase(std::remove(b->children.begin(), b->children.end(), &p), b->children.end());
        b->dirty = true;
        RebuildBody(*b);
    }
    RemoveStaticObject(p);
}

void PhysicsWorld::AddStaticObject(Proxy& p) {
    if (p.inDynamics) return;
    p.CoPose();  // Bullet reads it from now on
    p.co.setCollisionShape(p.shape.get());
    if (p.controller) {
        p.co.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        p.co.setActivationState(DISABLE_DEACTIVATION);
        dynamics_.addCollisionObject(&p.co, kGroupKinematic, kGroupDynamic);
    } else {
        p.co.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        p.co.forceActivationState(ISLAND_SLEEPING);
        dynamics_.addCollisionObject(&p.co, kGroupStatic, kGroupDynamic);
    }
    p.inDynamics = true;
}

void PhysicsWorld::RemoveStaticObject(Proxy& p) {
    if (!p.inDynamics) return;
    dynamics_.removeCollisionObject(&p.co);
    p.inDynamics = false;
}

void PhysicsWorld::DropPairs(const Proxy& p) {
    auto involves = [&](const PairKey& k) {
        return static_cast<uint32_t>(k.key >> 32) == p.id || static_cast<uint32_t>(k.key) == p.id;
    };
    std::erase_if(triggerPairs_, involves);
    std::erase_if(collisionPairs_, involves);
}

Bounds PhysicsWorld::ProxyBounds(const Proxy& p) const {
    if (!p.shape) return {};
    btVector3 mn, mx;
    p.shape->getAabb(p.CoPose(), mn, mx);
    return {ToVec(mn), ToVec(mx)};
}

// =============================================================================================
// Rigid bodies

void PhysicsWorld::AddBody(RigidBody& rb) {
    if (rb.entry_) return;
    auto e = std::make_unique<BodyEntry>();
    e->component = &rb;
    e->object = &rb.Object();
    e->id = nextId_++;
    e->index = bodies_.size();
    for (const SceneObject* o = e->object->Parent(); o; o = o->Parent()) ++e->depth;
    e->parent = e->object->Parent();
    BodyEntry& b = *e;
    rb.entry_ = e.get();
    bodies_.push_back(std::move(e));
    writeOrderDirty_ = true;
    Watch(b);

    // Adopt the colliders of the subtree that now belong to this body.
    std::vector<Proxy*> adopt;
    auto walk = [&](auto&& self, SceneObject& o) -> void {
        if (&o != b.object && o.GetComponent<RigidBody>()) return;
        for (const auto& comp : o.Components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->proxy_ && c->proxy_->leaf) adopt.push_back(c->proxy_);
        for (size_t i = 0; i < o.ChildCount(); ++i) self(self, o.Child(i));
    };
    walk(walk, *b.object);
    for (Proxy* p : adopt) {
        if (p->controller) continue;
        DetachProxy(*p);
        p->body = &b;
        p->onBodyObject = b.object == p->object;
        b.children.push_back(p);
    }
    b.dirty = true;
    RebuildBody(b);  // a dynamic body starts with the velocity given before it entered
    // Wheels below this object may now have their body.
    for (auto& w : wheels_)
        if (!w->body) {
            RigidBody* owner = w->wheel->Object().GetComponentInParent<RigidBody>();
            if (owner == &rb) {
                w->body = &b;
                b.wheels.push_back(w.get());
                b.vehicleDirty = true;
            }
        }
    if (b.vehicleDirty) RebuildVehicle(b);
    jointsPending_ = true;
    TryBuildJoints();
}

void PhysicsWorld::RemoveBody(RigidBody& rb) {
    BodyEntry* e = rb.entry_;
    if (!e) return;
    Unwatch(*e);
    DestroyJointsOf(e);
    for (WheelEntry* w : e->wheels) {
        w->body = nullptr;
        w->index = -1;
    }
    e->wheels.clear();
    RemoveBodyFromWorld(*e);
    e->vehicle.reset();
    rb.entry_ = nullptr;
    std::vector<Proxy*> orphans = std::move(e->children);
    e->children.clear();
    for (Proxy* p : orphans) {
        p->body = nullptr;
        p->onBodyObject = false;
        p->childIndex = -1;
    }
    const size_t i = e->index;
    std::unique_ptr<BodyEntry> dead = std::move(bodies_[i]);
    if (i + 1 != bodies_.size()) {
        bodies_[i] = std::move(bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
    writeOrderDirty_ = true;
    // The colliders fall back to an ancestor's body, or become static.
    for (Proxy* p : orphans) AttachProxy(*p);
}

void PhysicsWorld::RefreshBody(RigidBody& rb) {
    BodyEntry* b = rb.entry_;
    if (!b) return;
    const bool wantKinematic = rb.isKinematic_ || !(Positive(rb.mass_));
    if (b->dirty || wantKinematic != b->kinematic || (!b->kinematic && rb.mass_ != b->appliedMass))
        RebuildBody(*b);
    else
        ApplyBodyState(*b);
}

btTransform PhysicsWorld::BodyTransformFromObject(const BodyEntry& b) const {
    const Transform& t = b.object->Transform();
    return ToBt(t.Position(), t.Rotation()) * btTransform(btQuaternion::getIdentity(), ToBt(b.com));
}

void PhysicsWorld::RebuildBody(BodyEntry& b) {
    RigidBody& rb = *b.component;
    if (b.inWorld) RemoveBodyFromWorld(b);
    const Transform& t = b.object->Transform();
    const Vec3 opos = t.Position();
    const Quat orot = t.Rotation();
    if (!IsFinite(opos) || !IsFinite(orot)) {
        if (!b.reportedPose) {
            Log::Error("physics: the rigid body of " + Where(*b.object) + " has a non-finite pose; it is left out of "
                       "the world until it has a finite one");
            b.reportedPose = true;
        }
        DestroyJointsOf(&b);
        b.dirty = true;
        b.version = t.Version();
        return;
    }
    b.reportedPose = false;

    bool kinematic = rb.isKinematic_;
    const float mass = rb.mass_;
    if (!kinematic && !Positive(mass)) {
        if (!b.reportedMass)
            Log::Error(fmt::format("physics: the rigid body of {} has mass {}: it must be positive; left static",
                                   Where(*b.object), mass));
        b.reportedMass = true;
        kinematic = true;
    } else if (Positive(mass)) {
        b.reportedMass = false;
    }

    // Centre of mass: given, or the volume-weighted centre of the solid colliders.
    const btTransform objT = ToBt(opos, orot);
    const btTransform objInv = objT.inverse();
    std::vector<Proxy*> solid;
    float volume = 0.0f;
    Vec3 weighted(0.0f);
    for (Proxy* p : b.children) {
        p->childIndex = -1;
        if (!p->shapeValid || !p->posed || p->trigger || !p->leaf) continue;
        if (p->params.kind == Collider::ShapeKind::Mesh) {
            if (!kinematic && !p->reportedShape) {
                Log::Error("physics: MeshCollider on " + Where(*p->object) +
                           " cannot be part of a dynamic body; it only answers queries");
                p->reportedShape = true;
            }
            continue;
        }
        solid.push_back(p);
        const float v = std::max(ShapeVolume(*p), 1e-9f);
        volume += v;
        weighted += ToVec(objInv * p->CoPose().getOrigin()) * v;
    }
    if (rb.automaticCenterOfMass_) {
        b.com = volume > 0.0f ? weighted / volume : Vec3(0.0f);
        rb.centerOfMass_ = b.com;
    } else {
        b.com = rb.centerOfMass_;
    }
    const btTransform comT = objT * btTransform(btQuaternion::getIdentity(), ToBt(b.com));
    const btTransform comInv = comT.inverse();
    while (b.compound.getNumChildShapes() > 0) b.compound.removeChildShapeByIndex(b.compound.getNumChildShapes() - 1);
    for (Proxy* p : solid) {
        p->localInBody = comInv * p->CoPose();
        p->childIndex = b.compound.getNumChildShapes();
        b.compound.addChildShape(p->localInBody, p->shape.get());
    }

    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        if (b.compound.getNumChildShapes() > 0)
            b.compound.calculateLocalInertia(mass, inertia);
        else
            inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);  // a 0.5 m ball
    }
    const bool wasKinematic = b.kinematic;
    if (!b.body) {
        // No motion state: kinematic bodies get their pose straight into the world transform, and
        // Bullet derives their velocity from the previous one at the next step.
        btRigidBody::btRigidBodyConstructionInfo ci(kinematic ? 0.0f : mass, nullptr, &b.compound, inertia);
        ci.m_startWorldTransform = comT;
        b.body = std::make_unique<btRigidBody>(ci);
        b.body->setUserPointer(&b);
        b.body->setUserIndex(kUserBody);
    } else {
        b.body->setCollisionShape(&b.compound);
        b.body->setMassProps(kinematic ? 0.0f : mass, inertia);
    }
    b.body->setWorldTransform(comT);
    b.body->setInterpolationWorldTransform(comT);
    b.body->setCenterOfMassTransform(comT);
    b.body->updateInertiaTensor();
    int flags = b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    if (kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        if (wasKinematic) {
            // Starts from rest, or from a velocity given while it was kinematic.
            b.body->setLinearVelocity(ToBt(rb.pendingVelocity_));
            b.body->setAngularVelocity(ToBt(rb.pendingAngularVelocity_));
            rb.pendingVelocity_ = rb.pendingAngularVelocity_ = Vec3(0.0f);
        }
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->setDeactivationTime(0);
    }
    b.kinematic = kinematic;
    b.appliedMass = mass;
    b.appliedDrag = b.appliedAngularDrag = -1;  // force ApplyBodyState
    b.version = t.Version();
    b.dirty = false;
    AddBodyToWorld(b);
    ApplyBodyState(b);
    if (!b.wheels.empty()) RebuildVehicle(b);
}

void PhysicsWorld::ApplyBodyState(BodyEntry& b) {
    RigidBody& rb = *b.component;
    btRigidBody& body = *b.body;
    if (rb.drag_ != b.appliedDrag || rb.angularDrag_ != b.appliedAngularDrag) {
        body.setDamping(DampingFromDrag(rb.drag_), DampingFromDrag(rb.angularDrag_));
        b.appliedDrag = rb.drag_;
        b.appliedAngularDrag = rb.angularDrag_;
    }
    // Bad values fall back to the usual ones rather than keeping a body awake or asleep for ever.
    auto speed = [](float v, float usual) { return std::isfinite(v) && v >= 0.0f ? v : usual; };
    body.setSleepingThresholds(speed(rb.sleepLinearSpeed_, 0.8f), speed(rb.sleepAngularSpeed_, 1.0f));
    b.appliedSleep[0] = rb.sleepLinearSpeed_;
    b.appliedSleep[1] = rb.sleepAngularSpeed_;
    const bool gravity = rb.useGravity_ && !b.kinematic;
    body.setFlags(gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(gravity ? ToBt(gravity_) : btVector3(0, 0, 0));
    b.appliedGravity = gravity;

    const uint32_t c = static_cast<uint32_t>(rb.constraints_);
    auto free = [&](BodyConstraints bit) { return (c & static_cast<uint32_t>(bit)) ? 0.0f : 1.0f; };
    const btVector3 lin(free(BodyConstraints::FreezePositionX), free(BodyConstraints::FreezePositionY),
                        free(BodyConstraints::FreezePositionZ));
    const btVector3 ang(free(BodyConstraints::FreezeRotationX), free(BodyConstraints::FreezeRotationY),
                        free(BodyConstraints::FreezeRotationZ));
    body.setLinearFactor(lin);
    body.setAngularFactor(ang);
    if (c != b.appliedConstraints && !b.kinematic) {
        // Frozen axes also stop at once; freed ones start from rest.
        body.setLinearVelocity(body.getLinearVelocity() * lin);
        body.setAngularVelocity(body.getAngularVelocity() * ang);
        body.activate(true);
    }
    b.appliedConstraints = c;
}

void PhysicsWorld::AddBodyToWorld(BodyEntry& b) {
    if (b.inWorld || !b.body) return;
    b.inWorld = true;
    if (b.kinematic) {
        if (Parkable(b) && !NearDynamic(b)) {
            SetParked(b, true);
            return;
        }
        dynamics_.addRigidBody(b.body.get(), kGroupKinematic, kGroupDynamic);
        b.nearStep = stepCount_;
        ListAdd(awakeKinematic_, b);
        return;
    }
    ReadParent(b);  // not read while it was parked
    dynamics_.addRigidBody(b.body.get(), kGroupDynamic, btBroadphaseProxy::AllFilter);
    if (b.vehicle) dynamics_.addAction(b.vehicle.get());
    b.reach = reach_.insert(ReachOf(b), &b);
    ListAdd(dynamicBodies_, b);
    writeOrderDirty_ = true;
    // Kinematic bodies already where it appears enter Bullet's world now, before its first step.
    for (const btDbvt& t : trees_)
        if (t.m_root) {
            struct Near : btDbvt::ICollide {
                PhysicsWorld* w;
                void Process(const btDbvtNode* n) override {
                    Proxy* p = static_cast<Proxy*>(n->data);
                    if (p->body && p->body->parked) w->Unpark(*p->body);
                }
            } near;
            near.w = this;
            t.collideTV(t.m_root, b.reach->volume, near);
        }
}

void PhysicsWorld::RemoveBodyFromWorld(BodyEntry& b) {
    if (!b.inWorld) return;
    if (b.vehicle) dynamics_.removeAction(b.vehicle.get());
    if (!b.parked) dynamics_.removeRigidBody(b.body.get());
    if (b.reach) {
        reach_.remove(b.reach);
        b.reach = nullptr;
        ListRemove(dynamicBodies_, b);
        writeOrderDirty_ = true;
    } else if (b.listIndex != ~size_t(0)) {
        ListRemove(awakeKinematic_, b);
    }
    SetParked(b, false);
    b.inWorld = false;
}

void PhysicsWorld::ListAdd(std::vector<BodyEntry*>& list, BodyEntry& b) {
    b.listIndex = list.size();
    list.push_back(&b);
}

void PhysicsWorld::ListRemove(std::vector<BodyEntry*>& list, BodyEntry& b) {
    const size_t i = b.listIndex;
    if (i >= list.size() || list[i] != &b) return;
    list[i] = list.back();
    list[i]->listIndex = i;
    list.pop_back();
    b.listIndex = ~size_t(0);
}

btDbvtVolume PhysicsWorld::ReachOf(const BodyEntry& b) {
    const btVector3 grow(kReachMargin, kReachMargin, kReachMargin);
    const btTransform& t = b.body->getWorldTransform();
    if (b.compound.getNumChildShapes() == 0) return btDbvtVolume::FromCE(t.getOrigin(), grow);
    btVector3 mn, mx;
    b.compound.getAabb(t, mn, mx);
    return btDbvtVolume::FromMM(mn - grow, mx + grow);
}

bool PhysicsWorld::NearDynamic(const BodyEntry& b) const {
    if (!reach_.m_root || b.compound.getNumChildShapes() == 0) return false;
    btVector3 mn, mx;
    b.compound.getAabb(b.body->getWorldTransform(), mn, mx);
    struct Any : btDbvt::ICollide {
        bool found = false;
        void Process(const btDbvtNode*) override { found = true; }
        bool Descent(const btDbvtNode*) override { return !found; }
    } any;
    reach_.collideTV(reach_.m_root, btDbvtVolume::FromMM(mn, mx), any);
    return any.found;
}

void PhysicsWorld::Unpark(BodyEntry& b) {
    b.nearStep = stepCount_;
    if (!b.parked) return;
    const Transform& t = b.object->Transform();
    const btTransform comT = BodyTransformFromObject(b);
    if (!IsFinite(ToVec(comT.getOrigin())) || !IsFinite(ToQuat(comT.getRotation()))) return;
    b.body->setWorldTransform(comT);
    b.body->setInterpolationWorldTransform(comT);
    b.version = t.Version();
    ReadParent(b);
    SetParked(b, false);
    dynamics_.addRigidBody(b.body.get(), kGroupKinematic, kGroupDynamic);
    ListAdd(awakeKinematic_, b);
}

void PhysicsWorld::SetParked(BodyEntry& b, bool parked) {
    if (b.parked == parked) return;
    b.parked = parked;
    if (auto it = watched_.find(&b.object->Transform()); it != watched_.end() && it->second.body == &b)
        it->second.bodyParked = parked;
}

void PhysicsWorld::Park(BodyEntry& b) {
    if (b.parked || !b.inWorld || !b.kinematic) return;
    dynamics_.removeRigidBody(b.body.get());
    ListRemove(awakeKinematic_, b);
    SetParked(b, true);
}

void PhysicsWorld::UpdateParking(float dt) {
    ++stepCount_;
    if (!dynamicBodies_.empty()) {
        // Moving dynamic bodies: their reach covers where they may get to this step.
        for (BodyEntry* d : dynamicBodies_) {
            if (!d->body->isActive()) continue;
            btDbvtVolume v = ReachOf(*d);
            if (d->reach->volume.Contain(v)) continue;
            const btVector3 travel = d->body->getLinearVelocity() * dt;
            reach_.update(d->reach, v, travel, kReachMargin * 0.5f);
        }
        struct Near : btDbvt::ICollide {
            PhysicsWorld* w;
            void Process(const btDbvtNode*, const btDbvtNode* n) override {
                Proxy* p = static_cast<Proxy*>(n->data);
                if (p->body && p->body->kinematic && p->body->inWorld) w->Unpark(*p->body);
            }
        } near;
        near.w = this;
        for (int i = 0; i < kTreeCount; i += 2)  // solid trees only: triggers are not in bodies
            if (trees_[static_cast<size_t>(i)].m_root)
                reach_.collideTTpersistentStack(reach_.m_root, trees_[static_cast<size_t>(i)].m_root, near);
    }
    for (size_t i = awakeKinematic_.size(); i-- > 0;) {
        BodyEntry& b = *awakeKinematic_[i];
        if (Parkable(b) && stepCount_ - b.nearStep > kParkAfterSteps) Park(b);
    }
}

void PhysicsWorld::WriteBodyToObject(BodyEntry& b) {
    const btTransform& comT = b.body->getWorldTransform();
    const btVector3 o = comT.getOrigin();
    const btQuaternion q = comT.getRotation();
    if (!std::isfinite(o.x()) || !std::isfinite(o.y()) || !std::isfinite(o.z()) || !std::isfinite(q.w()) ||
        !std::isfinite(q.x()) || !std::isfinite(q.y()) || !std::isfinite(q.z())) {
        Log::Error("physics: the rigid body of " + Where(*b.object) +
                   " reached a non-finite pose; put back where its object is, at rest");
        const btTransform back = BodyTransformFromObject(b);
        b.body->setWorldTransform(back);
        b.body->setInterpolationWorldTransform(back);
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
        return;
    }
    const btTransform objT = comT * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
    b.object->Transform().SetPose(ToVec(objT.getOrigin()), ToQuat(objT.getRotation()));
}

btRigidBody* PhysicsWorld::BulletBody(const RigidBody& rb) const { return rb.entry_ ? rb.entry_->body.get() : nullptr; }

void PhysicsWorld::WakeBody(RigidBody& rb) {
    if (rb.entry_ && rb.entry_->body) rb.entry_->body->activate(true);
}

void PhysicsWorld::SetBodyPose(RigidBody& rb, const Vec3* position, const Quat* rotation) {
    BodyEntry* b = rb.entry_;
    Transform& t = rb.Object().Transform();
    if (position) t.SetPosition(*position);
    if (rotation) t.SetRotation(*rotation);
    if (!b || !b->body || b->dirty) return;
    const btTransform comT = BodyTransformFromObject(*b);
    if (b->kinematic) {
        b->body->setWorldTransform(comT);  // reached during the next step
    } else {
        b->body->setWorldTransform(comT);
        b->body->setInterpolationWorldTransform(comT);
        b->body->activate(true);
    }
    b->version = t.Version();
}

// =============================================================================================
// Joints

void PhysicsWorld::AddJoint(Joint& j) {
    if (j.entry_) return;
    auto e = std::make_unique<JointEntry>();
    e->joint = &j;
    j.entry_ = e.get();
    e->index = joints_.size();
    joints_.push_back(std::move(e));
    jointsPending_ = true;
    TryBuildJoints();
}

void PhysicsWorld::RemoveJoint(Joint& j) {
    JointEntry* e = j.entry_;
    if (!e) return;
    if (e->constraint) {
        dynamics_.removeConstraint(e->constraint.get());
        CountJoint(*e, -1);
    }
    j.entry_ = nullptr;
    // Swap with the last: a level of ragdolls drops thousands of joints at once.
    const size_t i = e->index;
    std::unique_ptr<JointEntry> dead = std::move(joints_[i]);
    if (i + 1 != joints_.size()) {
        joints_[i] = std::move(joints_.back());
        joints_[i]->index = i;
    }
    joints_.pop_back();
}

void PhysicsWorld::RebuildJoint(Joint& j) {
    JointEntry* e = j.entry_;
    if (!e) return;
    if (e->constraint) {
        dynamics_.removeConstraint(e->constraint.get());
        CountJoint(*e, -1);
    }
    e->constraint.reset();
    e->a = e->b = nullptr;
    e->reported = false;
    jointsPending_ = true;
    TryBuildJoints();
}

void PhysicsWorld::CountJoint(const JointEntry& je, int delta) {
    if (je.a) je.a->joints += delta;
    if (je.b) je.b->joints += delta;
}

void PhysicsWorld::DestroyJointsOf(const BodyEntry* body) {
    if (body->joints == 0) return;
    for (auto& j : joints_)
        if (j->constraint && (j->a == body || j->b == body)) {
            dynamics_.removeConstraint(j->constraint.get());
            CountJoint(*j, -1);
            j->constraint.reset();
            j->a = j->b = nullptr;
            jointsPending_ = true;
        }
}

void PhysicsWorld::TryBuildJoints() {
    if (!jointsPending_) return;
    bool pending = false;
    for (auto& j : joints_)
        if (!j->constraint && !BuildJoint(*j)) pending = true;
    jointsPending_ = pending;
}

bool PhysicsWorld::BuildJoint(JointEntry& je) {
    Joint& j = *je.joint;
    RigidBody* rbA = j.Object().GetComponent<RigidBody>();
    if (!rbA) {
        if (!je.reported) Log::Error("physics: Joint on " + Where(j.Object()) + " needs a RigidBody on its object");
        je.reported = true;
        return false;
    }
    BodyEntry* a = rbA->entry_;
    if (!a || !a->inWorld) return false;
    BodyEntry* b = nullptr;
    if (j.connectedBody.GetHandle().index != 0) {
        RigidBody* rbB = j.connectedBody.Get();
        if (!rbB || !rbB->entry_ || !rbB->entry_->inWorld) return false;
        b = rbB->entry_;
        if (b == a) {
            if (!je.reported) Log::Error("physics: Joint on " + Where(j.Object()) + " is connected to its own body");
            je.reported = true;
            return false;
        }
    }
    const Transform& t = j.Object().Transform();
    Vec3 ax = t.TransformDirection(j.axis);
    Vec3 sw = t.TransformDirection(j.swingAxis);
    const Vec3 anchorW = t.TransformPoint(j.anchor);
    if (!IsFinite(ax) || !IsFinite(sw) || !IsFinite(anchorW) || glm::length(ax) < 1e-6f) {
        if (!je.reported) Log::Error("physics: Joint on " + Where(j.Object()) + " has a zero or non-finite axis or anchor");
        je.reported = true;
        return false;
    }
    ax = glm::normalize(ax);
    sw -= ax * glm::dot(sw, ax);
    if (glm::length(sw) < 1e-6f) sw = std::abs(ax.y) < 0.9f ? glm::cross(ax, kUp) : glm::cross(ax, kRight);
    sw = glm::normalize(sw);
    const Vec3 third = glm::cross(ax, sw);
    const float lo = glm::radians(std::min(j.lowTwistLimit, j.highTwistLimit));
    const float hi = glm::radians(std::max(j.lowTwistLimit, j.highTwistLimit));
    btMatrix3x3 basis;
    if (j.kind == JointKind::Hinge) {
        // The hinge turns about the frames' Z axis.
        basis.setValue(sw.x, third.x, ax.x, sw.y, third.y, ax.y, sw.z, third.z, ax.z);
    } else {
        // Cone twist: twist about X; an uneven twist range is centred by turning the frame.
        const float mid = j.kind == JointKind::ConeTwist ? (lo + hi) * 0.5f : 0.0f;
        const Quat turn = glm::angleAxis(mid, ax);
        const Vec3 y = turn * sw, z = turn * third;
        basis.setValue(ax.x, y.x, z.x, ax.y, y.y, z.y, ax.z, y.z, z.z);
    }
    const btTransform frameW(basis, ToBt(anchorW));
    // Constraints act on bodies in Bullet's world, and hold them there.
    Unpark(*a);
    if (b) Unpark(*b);
    if (a->parked || (b && b->parked)) return false;
    btRigidBody& bodyA = *a->body;
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    const btTransform frameA = bodyA.getCenterOfMassTransform().inverse() * frameW;
    const btTransform frameB = b ? bodyB.getCenterOfMassTransform().inverse() * frameW : frameW;
    std::unique_ptr<btTypedConstraint> c;
    switch (j.kind) {
        case JointKind::ConeTwist: {
            auto ct = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, frameA, frameB);
            ct->setLimit(glm::radians(std::max(0.0f, j.swing1Limit)), glm::radians(std::max(0.0f, j.swing2Limit)),
                         (hi - lo) * 0.5f);
            c = std::move(ct);
            break;
        }
        case JointKind::Hinge: {
            auto h = std::make_unique<btHingeConstraint>(bodyA, bodyB, frameA, frameB);
            h->setLimit(lo, hi);
            c = std::move(h);
            break;
        }
        case JointKind::Fixed: {
            auto f = std::make_unique<btFixedConstraint>(bodyA, bodyB, frameA, frameB);
            // Stiffer than the default so a long lever does not sag visibly.
            for (int axis = 0; axis < 6; ++axis) {
                f->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
                f->setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
            }
            c = std::move(f);
            break;
        }
    }
    dynamics_.addConstraint(c.get(), !j.enableCollision);
    je.constraint = std::move(c);
    je.a = a;
    je.b = b;
    je.reported = false;
    CountJoint(je, +1);
    return true;
}

// =============================================================================================
// Frame

void PhysicsWorld::Watch(Proxy& p) {
    Transform& t = p.object->Transform();
    Watchers& w = watched_[&t];
    if (w.Empty()) t.SetChangeList(&changed_, &w);
    AddWatcher(w.proxy, w.moreProxies, &p);
}

void PhysicsWorld::Watch(BodyEntry& b) {
    Transform& t = b.object->Transform();
    Watchers& w = watched_[&t];
    if (w.Empty()) t.SetChangeList(&changed_, &w);
    AddWatcher(w.body, w.moreBodies, &b);
    w.bodyParked = w.body->parked;
}

void PhysicsWorld::Unwatch(const Proxy& p) {
    Transform& t = p.object->Transform();
    auto it = watched_.find(&t);
    if (it == watched_.end()) return;
    RemoveWatcher(it->second.proxy, it->second.moreProxies, &p);
    if (it->second.Empty()) {
        t.SetChangeList(nullptr);
        watched_.erase(it);
    }
}

void PhysicsWorld::Unwatch(const BodyEntry& b) {
    Transform& t = b.object->Transform();
    auto it = watched_.find(&t);
    if (it == watched_.end()) return;
    RemoveWatcher(it->second.body, it->second.moreBodies, &b);
    it->second.bodyParked = it->second.body && it->second.body->parked;
    if (it->second.Empty()) {
        t.SetChangeList(nullptr);
        watched_.erase(it);
    }
}

void PhysicsWorld::SyncBodyFields(BodyEntry& b) {
    RigidBody& rb = *b.component;
    const bool wantKinematic = rb.isKinematic_ || !Positive(rb.mass_);
    if (b.dirty || wantKinematic != b.kinematic || (!b.kinematic && rb.mass_ != b.appliedMass)) {
        RebuildBody(b);
        return;
    }
    if (rb.drag_ != b.appliedDrag || rb.angularDrag_ != b.appliedAngularDrag ||
        !Same(rb.sleepLinearSpeed_, b.appliedSleep[0]) || !Same(rb.sleepAngularSpeed_, b.appliedSleep[1]) ||
        (rb.useGravity_ && !b.kinematic) != b.appliedGravity ||
        static_cast<uint32_t>(rb.constraints_) != b.appliedConstraints)
        ApplyBodyState(b);
}

void PhysicsWorld::SyncBodyPose(BodyEntry& b) {
    if (b.dirty) {
        RebuildBody(b);  // left out for a non-finite pose: try again now that it moved
        return;
    }
    // A parked body is placed from its object, and its parent read, when it enters Bullet's world:
    // a crowd's parts cost a sync no more than this flag.
    if (b.parked) return;
    const Transform& t = b.object->Transform();
    if (t.Version() == b.version) return;
    b.version = t.Version();
    ReadParent(b);
    const Vec3 opos = t.Position();
    const Quat orot = t.Rotation();
    if (!IsFinite(opos) || !IsFinite(orot)) {
        if (!b.reportedPose)
            Log::Error("physics: the rigid body of " + Where(*b.object) + " was given a non-finite pose; ignored");
        b.reportedPose = true;
        return;
    }
    b.reportedPose = false;
    const btTransform comT = BodyTransformFromObject(b);
    if (b.kinematic) {
        b.body->setWorldTransform(comT);  // reached during the next step
    } else {
        // Game code moved a dynamic body: a teleport that keeps its velocity.
        b.body->setWorldTransform(comT);
        b.body->setInterpolationWorldTransform(comT);
        b.body->activate(true);
    }
}

void PhysicsWorld::ReadParent(BodyEntry& b) {
    if (b.object->Parent() == b.parent) return;
    b.parent = b.object->Parent();
    b.depth = 0;
    for (const SceneObject* o = b.parent; o; o = o->Parent()) ++b.depth;
    writeOrderDirty_ = true;
}

void PhysicsWorld::SyncChanged() {
    // Bodies are placed from their objects, not from their colliders, so the order within one
    // transform does not matter.
    drained_.clear();
    Transform::TakeChanged(changed_, drained_);
    // Each transform leads through its watcher entry to a collider and a body allocated apart, and
    // each hop is a load that waits on the one before: fetch in stages, the transforms far ahead
    // (every line of them a sync reads), their watcher entries nearer,
    // the colliders and bodies nearer still and what a collider points at (its tree leaf, its
    // component) last. A stage only reads what an earlier one fetched, so none of them waits.
    constexpr size_t kTransforms = 16, kEntries = 10, kTargets = 5, kLinks = 2;
    const size_t n = drained_.size();
    auto watchers = [this](size_t i) -> const Watchers& { return *static_cast<const Watchers*>(drained_[i]->ChangeTag()); };
    auto fetchProxy = [](const Proxy* p) {
        // The fields a sync reads and writes: the first six lines (see Proxy).
        const char* c = reinterpret_cast<const char*>(p);
        for (int line = 0; line < 6; ++line) __builtin_prefetch(c + 64 * line, 1);
    };
    auto fetchLinks = [](const Proxy* p) {
        __builtin_prefetch(p->leaf, 1);
        __builtin_prefetch(p->collider);
        __builtin_prefetch(p->object);
    };
    for (size_t i = 0; i < n; ++i) {
        if (i + kTransforms < n) {
            // All four lines: the change tag, the local pose, the world matrix, the world rotation
            // and scale (LossyScale and Rotation below read the last one).
            const char* t = reinterpret_cast<const char*>(drained_[i + kTransforms]);
            for (int line = 0; line < 4; ++line) __builtin_prefetch(t + 64 * line, 1);
        }
        if (i + kEntries < n) __builtin_prefetch(drained_[i + kEntries]->ChangeTag());
        if (i + kTargets < n) {
            const Watchers& w = watchers(i + kTargets);
            if (w.proxy) fetchProxy(w.proxy);
            for (const Proxy* p : w.moreProxies) fetchProxy(p);
            if (w.body && !w.bodyParked) __builtin_prefetch(w.body, 1);
            for (const BodyEntry* b : w.moreBodies) __builtin_prefetch(b, 1);
        }
        if (i + kLinks < n) {
            const Watchers& w = watchers(i + kLinks);
            if (w.proxy) fetchLinks(w.proxy);
            for (const Proxy* p : w.moreProxies) fetchLinks(p);
        }
        Transform* t = drained_[i];
        // The tag is the transform's entry in watched_ (nodes of an unordered_map stay put).
        const Watchers& w = *static_cast<const Watchers*>(t->ChangeTag());
        if (w.proxy) SyncProxy(*w.proxy, false, false);
        for (Proxy* p : w.moreProxies) SyncProxy(*p, false, false);
        if (w.body && !w.bodyParked) SyncBodyPose(*w.body);
        for (BodyEntry* b : w.moreBodies) SyncBodyPose(*b);
        t->LocalToWorld();  // read, so the next change of it or of an ancestor queues it again
    }
}

void PhysicsWorld::SyncAll() {
    syncedPhase_ = phase_;
    if (paramsDue_) {
        // Asked for (Physics::SyncTransforms): everything, field by field.
        paramsDue_ = false;
        for (size_t i = 0; i < proxies_.size(); ++i) {
            // Only the fields here: moves are in the change list, handled below.
            Proxy& p = *proxies_[i];
            const Collider& c = *p.collider;
            const bool trigger = p.controller ? false : c.isTrigger_;
            if (trigger != p.trigger || p.object->Layer() != p.layer || !Same(c.center_, p.center) ||
                !Same(c.Params(), p.params))
                SyncProxy(p, false, true);
        }
        for (size_t i = 0; i < bodies_.size(); ++i) SyncBodyFields(*bodies_[i]);
    }
    SyncChanged();
    for (auto& w : wheels_)
        if (!w->body) AddWheel(*w->wheel);
    if (jointsPending_) TryBuildJoints();
    RebuildBusyTrees();
}

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.0f)) return;
    stepping_ = true;
    SyncAll();
    UpdateParking(dt);
    UpdateWheels(dt);
    // Only bodies Bullet steps have velocities (parked ones rest).
    for (auto* list : {&dynamicBodies_, &awakeKinematic_})
        for (BodyEntry* b : *list) {
            b->preLinear = b->body->getLinearVelocity();
            b->preAngular = b->body->getAngularVelocity();
        }
    dynamics_.stepSimulation(dt, 0);

    if (writeOrderDirty_) {
        // Only dynamic bodies are written back.
        writeOrder_.clear();
        for (BodyEntry* b : dynamicBodies_) writeOrder_.push_back(b);
        std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                         [](const BodyEntry* x, const BodyEntry* y) { return x->depth < y->depth; });
        writeOrderDirty_ = false;
    }
    // Parents first, so a child's pose is not moved again by its parent's.
    std::vector<BodyEntry*>& written = scratchBodies_;
    written.clear();
    for (BodyEntry* b : writeOrder_)
        if (b->inWorld && !b->kinematic && b->body->isActive()) {
            WriteBodyToObject(*b);
            written.push_back(b);
        }
    for (BodyEntry* b : written) b->version = b->object->Transform().Version();
    // Only the colliders of bodies that moved need re-reading; everything else was read above.
    for (BodyEntry* b : written)
        for (size_t i = 0; i < b->children.size(); ++i) SyncProxy(*b->children[i], false, false);
    UpdateWheelPoses();
    GatherCollisions();
    GatherTriggers();
    for (btDbvt& t : trees_)
        if (t.m_root) t.optimizeIncremental(1);
    stepping_ = false;
}

// =============================================================================================
// Contacts

namespace {
bool BoundsApart(const Proxy& a, const Proxy& b) {
    constexpr float kRoom = 1e-3f;
    return glm::any(glm::lessThan(a.boundsMax + kRoom, b.boundsMin)) ||
           glm::any(glm::lessThan(b.boundsMax + kRoom, a.boundsMin));
}

uint64_t PairOf(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

}  // namespace

// Least significant byte first; bytes all keys share are skipped (ids are small, so most of the
// high bytes). A crowd finds thousands of pairs every step, where a comparison sort was a few
// percent of the frame.
void PhysicsWorld::SortByKey(std::vector<FoundPair>& v, std::vector<FoundPair>& scratch) {
    if (v.size() < 64) {
        std::sort(v.begin(), v.end(), [](const FoundPair& x, const FoundPair& y) { return x.key < y.key; });
        return;
    }
    std::array<std::array<uint32_t, 256>, 8> counts{};
    for (const FoundPair& f : v)
        for (int b = 0; b < 8; ++b) ++counts[static_cast<size_t>(b)][(f.key >> (8 * b)) & 0xff];
    scratch.resize(v.size());
    for (int b = 0; b < 8; ++b) {
        std::array<uint32_t, 256>& c = counts[static_cast<size_t>(b)];
        if (c[(v[0].key >> (8 * b)) & 0xff] == v.size()) continue;  // every key has this byte
        uint32_t at = 0;
        for (uint32_t& n : c) {
            const uint32_t k = n;
            n = at;
            at += k;
        }
        for (const FoundPair& f : v) scratch[c[(f.key >> (8 * b)) & 0xff]++] = f;
        v.swap(scratch);
    }
}

void PhysicsWorld::GatherTriggers() {
    foundTriggers_.clear();
    if (triggers_.empty()) return MergeTriggers();
    // The triggers by their own bounds: a moving trigger's leaf is grown ahead of it (up to a
    // metre), and its own bounds meet a crowd's hit boxes a few times less often than that leaf.
    for (Proxy* p : triggers_) {
        btDbvtVolume vol = p->leaf->volume;
        if (p->params.kind == Collider::ShapeKind::Box)
            vol = btDbvtVolume::FromMM(ToBt(p->boundsMin), ToBt(p->boundsMax));
        if (NotEqual(p->tightLeaf->volume, vol)) triggerBounds_.update(p->tightLeaf, vol);
    }
    // They against every tree, tree against tree, so the triggers of a crowd share the walk down
    // to it. A pair needs something that moves (a body or a controller); statics never meet.
    struct Pairs : btDbvt::ICollide {
        PhysicsWorld* w;
        bool triggerTree = false;  // the tree walked holds triggers
        void Process(const btDbvtNode* a, const btDbvtNode* b) override {
            // Only the first line of the other collider is read before the exact test.
            Proxy* p = static_cast<Proxy*>(a->data);  // the trigger
            Proxy& q = *static_cast<Proxy*>(b->data);
            if (q.object == p->object || (p->body && q.body == p->body)) return;  // its own object or body
            if (!p->Moving() && !q.Moving()) return;
            // Leaves of moving colliders are grown; two boxes whose own bounds are apart (with room
            // for rounding) cannot overlap, and most pairs of a crowd end here.
            if (q.params.kind == Collider::ShapeKind::Box && p->params.kind == Collider::ShapeKind::Box &&
                BoundsApart(*p, q))
                return;
            // Two triggers meet from both sides: the lower id tests the pair (its bounds meet the
            // other's leaf whenever the two overlap at all).
            if (triggerTree && q.id < p->id) return;
            if (!w->ProxiesOverlap(*p, q)) return;
            const bool low = p->id < q.id;
            w->foundTriggers_.push_back({PairOf(p->id, q.id), low ? p->collider : q.collider,
                                         low ? q.collider : p->collider});
        }
    } pairs;
    pairs.w = this;
    for (int u = 0; u < kTreeCount; ++u)
        if (const btDbvtNode* root = trees_[static_cast<size_t>(u)].m_root) {
            pairs.triggerTree = (u & 1) != 0;
            triggerBounds_.collideTTpersistentStack(triggerBounds_.m_root, root, pairs);
        }
    MergeTriggers();
}

void PhysicsWorld::MergeTriggers() {
    // Found pairs are plain pointers (a crowd keeps thousands touching from step to step); only a
    // pair that is new takes references, a kept one moves its own over.
    SortByKey(foundTriggers_, scratchFound_);
    foundTriggers_.erase(std::unique(foundTriggers_.begin(), foundTriggers_.end(),
                                     [](const FoundPair& x, const FoundPair& y) { return x.key == y.key; }),
                         foundTriggers_.end());
    scratchPairs_.clear();
    // Enters: in the new set only; exits: in the old set only.
    size_t i = 0, k = 0;
    while (i < foundTriggers_.size() || k < triggerPairs_.size()) {
        if (k == triggerPairs_.size() || (i < foundTriggers_.size() && foundTriggers_[i].key < triggerPairs_[k].key)) {
            const FoundPair& f = foundTriggers_[i];
            scratchPairs_.push_back({f.key, f.a, f.b});
            pendingTriggers_.push_back({scratchPairs_.back().a, scratchPairs_.back().b, true});
            ++i;
        } else if (i == foundTriggers_.size() || triggerPairs_[k].key < foundTriggers_[i].key) {
            pendingTriggers_.push_back({std::move(triggerPairs_[k].a), std::move(triggerPairs_[k].b), false});
            ++k;
        } else {
            scratchPairs_.push_back(std::move(triggerPairs_[k]));
            ++i;
            ++k;
        }
    }
    triggerPairs_.swap(scratchPairs_);
}

namespace {
Proxy* ResolveProxy(const btCollisionObject* co, int childIndex) {
    if (co->getUserIndex() == kUserProxy) return static_cast<Proxy*>(co->getUserPointer());
    if (co->getUserIndex() != kUserBody) return nullptr;
    auto* b = static_cast<BodyEntry*>(co->getUserPointer());
    Proxy* first = nullptr;
    for (Proxy* p : b->children) {
        if (p->childIndex < 0) continue;
        if (p->childIndex == childIndex) return p;
        if (!first) first = p;
    }
    return first;
}

// Velocity of a point before the step's impacts changed it.
Vec3 VelocityAt(const btCollisionObject* co, const btVector3& point) {
    if (co->getUserIndex() != kUserBody) return Vec3(0.0f);
    const auto* b = static_cast<const BodyEntry*>(co->getUserPointer());
    if (!b->body) return Vec3(0.0f);
    return ToVec(b->preLinear + b->preAngular.cross(point - b->body->getCenterOfMassPosition()));
}
}  // namespace

void PhysicsWorld::GatherCollisions() {
    struct Found {
        uint64_t key;
        Proxy* a;  // lower id
        Proxy* b;
        Collision forA, forB;
    };
    std::vector<Found> found;
    const int n = dispatcher_.getNumManifolds();
    for (int m = 0; m < n; ++m) {
        btPersistentManifold* man = dispatcher_.getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = man->getBody0();
        const btCollisionObject* o1 = man->getBody1();
        for (int c = 0; c < man->getNumContacts(); ++c) {
            const btManifoldPoint& pt = man->getContactPoint(c);
            if (pt.getDistance() > kContactSlop) continue;
            Proxy* p0 = ResolveProxy(o0, pt.m_index0);
            Proxy* p1 = ResolveProxy(o1, pt.m_index1);
            if (!p0 || !p1 || p0 == p1) continue;
            const uint64_t key = PairOf(p0->id, p1->id);
            auto it = std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.key == key; });
            const bool zeroIsA = p0->id < p1->id;
            if (it == found.end()) {
                found.push_back({key, zeroIsA ? p0 : p1, zeroIsA ? p1 : p0, {}, {}});
                it = found.end() - 1;
                const Vec3 v0 = VelocityAt(o0, pt.m_positionWorldOnA);
                const Vec3 v1 = VelocityAt(o1, pt.m_positionWorldOnB);
                it->forA.relativeVelocity = zeroIsA ? v1 - v0 : v0 - v1;
                it->forB.relativeVelocity = -it->forA.relativeVelocity;
            }
            // Bullet's normal points from body 1 toward body 0.
            const Vec3 n01 = ToVec(pt.m_normalWorldOnB);
            const Vec3 point = ToVec((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f);
            const Vec3 impulse = n01 * pt.getAppliedImpulse();
            ContactPoint onA{point, zeroIsA ? n01 : -n01, pt.getDistance()};
            ContactPoint onB{point, -onA.normal, pt.getDistance()};
            it->forA.contacts.push_back(onA);
            it->forB.contacts.push_back(onB);
            it->forA.impulse += zeroIsA ? impulse : -impulse;
            it->forB.impulse -= zeroIsA ? impulse : -impulse;
        }
    }
    scratchPairs_.clear();
    for (const Found& f : found) scratchPairs_.push_back({f.key, f.a->collider, f.b->collider});
    std::sort(scratchPairs_.begin(), scratchPairs_.end());
    for (Found& f : found) {
        const bool known = std::binary_search(collisionPairs_.begin(), collisionPairs_.end(), PairKey{f.key, {}, {}});
        if (known) continue;
        pendingCollisions_.push_back({f.a->collider, f.b->collider, std::move(f.forA), std::move(f.forB)});
    }
    collisionPairs_.swap(scratchPairs_);
}

void PhysicsWorld::Deliver() {
    if (!World::HasCurrent()) {
        pendingTriggers_.clear();
        pendingCollisions_.clear();
        return;
    }
    World& world = World::Current();
    // The collider's object hears it, and so does the object of its rigid body when that differs.
    auto targets = [](Collider& c, SceneObject*& second) -> SceneObject& {
        second = nullptr;
        if (RigidBody* rb = c.AttachedRigidBody(); rb && &rb->Object() != &c.Object()) second = &rb->Object();
        return c.Object();
    };
    std::vector<PendingTrigger> triggers;
    triggers.swap(pendingTriggers_);
    for (const PendingTrigger& t : triggers) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? t.a.Get() : t.b.Get();
            Collider* other = side == 0 ? t.b.Get() : t.a.Get();
            if (!self || !other) break;
            SceneObject* second;
            SceneObject& first = targets(*self, second);
            Ref<SceneObject> secondRef(second);
            if (t.enter)
                world.DeliverTriggerEnter(first, *other);
            else
                world.DeliverTriggerExit(first, *other);
            if (SceneObject* s = secondRef.Get()) {
                if (t.enter)
                    world.DeliverTriggerEnter(*s, *other);
                else
                    world.DeliverTriggerExit(*s, *other);
            }
        }
    }
    std::vector<PendingCollision> collisions;
    collisions.swap(pendingCollisions_);
    for (PendingCollision& c : collisions) {
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? c.a.Get() : c.b.Get();
            Collider* other = side == 0 ? c.b.Get() : c.a.Get();
            if (!self || !other) break;
            Collision& col = side == 0 ? c.forA : c.forB;
            col.collider = other;
            col.thisCollider = self;
            col.rigidbody = other->AttachedRigidBody();
            col.object = &other->Object();
            SceneObject* second;
            SceneObject& first = targets(*self, second);
            Ref<SceneObject> secondRef(second);
            world.DeliverCollisionEnter(first, col);
            if (SceneObject* s = secondRef.Get()) world.DeliverCollisionEnter(*s, col);
        }
    }
}

}  // namespace engine::physics_internal

#pragma once
// Internal to the physics module: the Bullet side of the physics layer. Includes Bullet headers, so
// only the module's own .cpp files include it.
//
// Two structures run side by side:
//  - the dynamics world (btDiscreteDynamicsWorld) holds rigid bodies (one compound shape each, made
//    of their colliders), static solid colliders and character controllers (kinematic objects), and
//    makes contacts;
//  - query trees: one btDbvt per layer and per kind (solid / trigger) holding every collider in the
//    world. Queries walk only the trees of the layers in their mask; trigger overlaps are found by
//    walking the trigger trees around moving colliders.
// Colliders are re-read from their transforms lazily, and only those that changed: every collider's
// and body's transform is watched (Transform::SetChangeList), so a move of the object or of any
// ancestor queues it, and the first query of a frame phase (or the step) re-reads the queued ones.
// Setters (trigger, centre, shape, body fields), layer changes and fields written through reflection
// (Component::OnLayerChanged / OnFieldsWritten) apply at once, and enable / disable adds / removes.
// Physics::SyncTransforms() also compares every collider and body field by field.
//
// Kinematic bodies matter to Bullet only where a dynamic body can touch them (kinematic pairs with
// static and kinematic objects are filtered out anyway), yet each one in Bullet's world costs its
// step a velocity, bounds and a broadphase update. So a kinematic body without joints or wheels is
// "parked" outside Bullet's world while no dynamic body is near: each step the bounds of the
// dynamic bodies (grown by a margin) are tested against the query trees, which hold every collider
// anyway, and the kinematic bodies found enter Bullet's world; one that no dynamic body came near
// for a while is parked again. A crowd of animated enemies thus costs Bullet nothing until
// something falls among them. A body entering starts at rest (its first step derives no velocity).
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class CharacterController;
class Joint;
class RigidBody;
class SceneObject;
class WheelCollider;
}  // namespace engine

namespace engine::physics_internal {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

struct BodyEntry;

// One collider in the world. What a sync of a moved collider and an exact test read comes first
// and in one run of cache lines (the pose, the links, the leaf, then Bullet's pose in `co`); what
// only a rebuild reads comes after `co`.
struct alignas(64) Proxy {
    // What trigger gathering reads of each candidate pair first, in the first cache line: the
    // owners, the tight bounds and the shape's kind (params starts with it).
    SceneObject* object = nullptr;
    BodyEntry* body = nullptr;  // the rigid body it moves with
    CharacterController* controller = nullptr;  // when the collider is one
    Collider* collider = nullptr;
    Vec3 boundsMin{0.0f}, boundsMax{0.0f};  // tight world bounds of a box, as last placed
    Collider::ShapeParams params;  // what the shape was built from
    // World geometry for exact tests (collider frame: object pose x centre, scale baked).
    Vec3 pos{0.0f};
    Quat rot{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;     // sphere, capsule
    float halfSegment = 0;   // capsule: half the length of the core segment
    Vec3 axisDir{0.0f, 1.0f, 0.0f};  // capsule: world direction of the core segment
    const SceneObject* parent = nullptr;        // the object's parent when last read

    uint32_t id = 0;     // creation order, for stable pair keys
    size_t index = 0;    // in PhysicsWorld::proxies_
    Vec3 center{0.0f};
    Vec3 scale{1.0f};
    bool trigger = false;
    int layer = 0;
    bool shapeValid = false;
    bool posed = false;  // has a finite pose
    uint64_t version = ~0ull;
    bool reportedShape = false;
    bool reportedPose = false;

    btDbvtNode* leaf = nullptr;
    int tree = -1;  // index into PhysicsWorld::trees_
    int childIndex = -1;        // in the body's compound, -1 when not part of it
    bool inDynamics = false;    // `co` is in the dynamics world (static colliders, controllers)
    Vec3 placedAt{0.0f};        // pos when the tree leaf was last re-inserted
    bool onBodyObject = false;  // on the object of `body` itself (kept here: a sync need not visit the body)
    size_t triggerSlot = ~size_t(0);  // in PhysicsWorld::triggers_ while in a trigger tree
    btDbvtNode* tightLeaf = nullptr;  // triggers: leaf in PhysicsWorld::triggerBounds_

    // World pose of the collider frame and the shape; user pointer = this. Outside Bullet's world
    // (a body's part, a trigger) the pose is written when first read after a move: CoPose().
    mutable btCollisionObject co;
    mutable bool coStale = false;
    const btTransform& CoPose() const {
        if (coStale) {
            co.getWorldTransform() = ToBt(pos, rot);
            coStale = false;
        }
        return co.getWorldTransform();
    }

    btTransform localInBody;    // collider frame in the body's centre-of-mass frame
    std::unique_ptr<btCollisionShape> shape;
    std::vector<btVector3> meshVerts;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;

    bool Moving() const { return body != nullptr || controller != nullptr; }
};

struct WheelEntry;
struct BodyEntry;
class PhysicsWorld;

// Wheel rays of one car: our ray cast, skipping the car's own colliders.
struct VehicleRaycaster : btVehicleRaycaster {
    VehicleRaycaster(PhysicsWorld& w, BodyEntry& b) : world(w), body(b) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
    PhysicsWorld& world;
    BodyEntry& body;
};

struct BodyEntry {
    // What a sync of a moved body reads comes first (one cache line).
    RigidBody* component = nullptr;
    SceneObject* object = nullptr;
    const SceneObject* parent = nullptr;
    uint64_t version = ~0ull;
    std::unique_ptr<btRigidBody> body;
    int depth = 0;  // hierarchy depth: parents write their pose before children
    bool dirty = true;  // compound or mass properties need rebuilding
    bool kinematic = true;  // as applied to Bullet
    bool inWorld = false;   // live in the simulation (in Bullet's world unless parked)
    bool parked = false;    // kinematic, kept out of Bullet's world: no dynamic body near
    bool reportedPose = false;
    uint32_t id = 0;
    size_t index = 0;
    Vec3 com{0.0f};  // centre of mass in the object's rotated, unscaled frame
    std::vector<Proxy*> children;
    btCompoundShape compound{false};
    int joints = 0;         // built constraints on it (such a body is never parked)
    uint64_t nearStep = 0;  // last step a dynamic body was near (kinematic bodies in Bullet's world)
    btDbvtNode* reach = nullptr;  // dynamic bodies: leaf in PhysicsWorld::reach_
    size_t listIndex = ~size_t(0);  // in PhysicsWorld::dynamicBodies_ or awakeKinematic_
    float appliedMass = 0;
    float appliedDrag = -1, appliedAngularDrag = -1;
    float appliedSleep[2] = {-1, -1};  // linear, angular
    bool appliedGravity = true;
    uint32_t appliedConstraints = 0;
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};  // before the last step, for impact velocities
    bool reportedMass = false;
    // Wheels.
    std::vector<WheelEntry*> wheels;
    std::unique_ptr<VehicleRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRaycastVehicle::btVehicleTuning tuning;
    bool vehicleDirty = false;
};

struct JointEntry {
    Joint* joint = nullptr;
    size_t index = 0;  // in PhysicsWorld::joints_
    std::unique_ptr<btTypedConstraint> constraint;
    BodyEntry* a = nullptr;
    BodyEntry* b = nullptr;
    bool reported = false;
};

struct WheelEntry {
    WheelCollider* wheel = nullptr;
    BodyEntry* body = nullptr;
    int index = -1;  // in the body's vehicle
};

// Result of an exact ray or sweep test against one proxy.
struct ShapeHit {
    float t = 0;  // distance along the unit direction
    Vec3 normal{0.0f};
    Vec3 point{0.0f};
    int triangle = -1;
};

// Skips proxies during a query (the controller's own object, a vehicle's own body).
struct QueryFilter {
    const SceneObject* skipHierarchy = nullptr;  // this object and its descendants
    const BodyEntry* skipBody = nullptr;
    bool Skips(const Proxy& p) const;
};

struct PendingTrigger {
    Ref<Collider> a, b;
    bool enter = true;
};
struct PendingCollision {
    Ref<Collider> a, b;
    Collision forA, forB;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- membership (called by the components)
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void RefreshCollider(Collider& c);  // a setter changed it: re-read now
    void AddBody(RigidBody& b);
    void RemoveBody(RigidBody& b);
    void RefreshBody(RigidBody& b);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void RebuildJoint(Joint& j);
    void AddWheel(WheelCollider& w);
    void RemoveWheel(WheelCollider& w);

    // ---- frame
    void MarkPhase() { ++phase_; }
    // Once per frame the next sync also compares shape fields (written through reflection).
    void BeginFrame() { ++phase_; }
    void SyncIfStale() {
        if (syncedPhase_ != phase_) SyncAll();
    }
    void SyncAll();
    // SyncAll with the once-per-frame field and layer comparison as well (an explicit sync).
    void SyncEverything() {
        paramsDue_ = true;
        SyncAll();
    }
    void Step(float dt);
    void Deliver();

    // ---- queries (mask: layer bits)
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask,
                                      bool triggers, const QueryFilter* filter = nullptr);
    void RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance, uint32_t mask, bool triggers,
                    std::vector<RaycastHit>& out);
    void OverlapSphere(const Vec3& center, float radius, uint32_t mask, bool triggers, std::vector<Collider*>& out);
    bool CheckSphere(const Vec3& center, float radius, uint32_t mask, bool triggers);
    std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance,
                                         uint32_t mask, bool triggers, const QueryFilter* filter = nullptr);
    void CollectStaticGeometry(std::vector<Vec3>& verts, std::vector<int>& tris, uint32_t mask);
    void CollectStaticBoxes(std::vector<StaticBox>& boxes, uint32_t mask);

    // ---- character controllers
    CollisionFlags MoveController(CharacterController& c, const Vec3& delta);
    void TeleportController(CharacterController& c, const Vec3& position);

    // ---- bodies (valid while the body is in the world)
    btRigidBody* BulletBody(const RigidBody& b) const;
    void WakeBody(RigidBody& b);
    void SetBodyPose(RigidBody& b, const Vec3* position, const Quat* rotation);

    Vec3 Gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);
    size_t ColliderCount() const { return proxies_.size(); }
    size_t BodyCount() const { return bodies_.size(); }
    size_t SimulatedBodyCount() const { return dynamicBodies_.size() + awakeKinematic_.size(); }
    Bounds ProxyBounds(const Proxy& p) const;
    Vec3 ClosestPoint(const Proxy& p, const Vec3& point) const;

    static constexpr int kTreeCount = 64;  // layer x {solid, trigger}
    static int TreeIndex(int layer, bool trigger) { return layer * 2 + (trigger ? 1 : 0); }

private:
    friend struct VehicleRaycaster;
    // membership helpers
    void SyncProxy(Proxy& p, bool force, bool checkParams = true);
    void SyncBodyFields(BodyEntry& b);
    void SyncBodyPose(BodyEntry& b);
    void ReadParent(BodyEntry& b);  // parent and depth, when the body's object moved under another
    void SyncChanged();
    void Watch(Proxy& p);
    void Watch(BodyEntry& b);
    void Unwatch(const Proxy& p);
    void Unwatch(const BodyEntry& b);
    bool BuildShape(Proxy& p);
    void UpdatePose(Proxy& p);
    void PlaceInTree(Proxy& p);
    void RemoveFromTree(Proxy& p);
    void RebuildBusyTrees();
    void AttachProxy(Proxy& p);
    void DetachProxy(Proxy& p);
    void AddStaticObject(Proxy& p);
    void RemoveStaticObject(Proxy& p);
    BodyEntry* FindBodyFor(const Proxy& p) const;
    void RebuildBody(BodyEntry& b);
    void ApplyBodyState(BodyEntry& b);
    void AddBodyToWorld(BodyEntry& b);
    void RemoveBodyFromWorld(BodyEntry& b);
    bool Parkable(const BodyEntry& b) const { return b.kinematic && b.joints == 0 && b.wheels.empty(); }
    bool NearDynamic(const BodyEntry& b) const;
    static btDbvtVolume ReachOf(const BodyEntry& b);
    void Unpark(BodyEntry& b);
    void Park(BodyEntry& b);
    void SetParked(BodyEntry& b, bool parked);  // and its watcher entry's copy
    void UpdateParking(float dt);
    static void ListAdd(std::vector<BodyEntry*>& list, BodyEntry& b);
    static void ListRemove(std::vector<BodyEntry*>& list, BodyEntry& b);
    btTransform BodyTransformFromObject(const BodyEntry& b) const;
    void WriteBodyToObject(BodyEntry& b);
    void DropPairs(const Proxy& p);
    void TryBuildJoints();
    void DestroyJointsOf(const BodyEntry* b);
    static void CountJoint(const JointEntry& je, int delta);
    bool BuildJoint(JointEntry& j);
    void RebuildVehicle(BodyEntry& b);
    void UpdateWheels(float dt);
    void UpdateWheelPoses();
    void* VehicleRay(BodyEntry& b, const btVector3& from, const btVector3& to,
                     btVehicleRaycaster::btVehicleRaycasterResult& result);
    void GatherTriggers();
    void MergeTriggers();  // the pairs found against those of the last step: enters and exits
    void GatherCollisions();

    // query helpers
    bool RayTestProxy(const Proxy& p, const Vec3& o, const Vec3& d, float maxT, ShapeHit& hit) const;
    bool SphereOverlapsProxy(const Proxy& p, const Vec3& c, float r) const;
    bool ProxiesOverlap(const Proxy& a, const Proxy& b) const;
    bool SweepProxy(const Proxy& p, const btConvexShape& cast, const btTransform& from, const btTransform& to,
                    const Vec3& dir, float length, ShapeHit& hit) const;
    bool SphereCastProxy(const Proxy& p, const Vec3& o, float r, const Vec3& d, float maxT, ShapeHit& hit) const;
    RaycastHit MakeHit(const Proxy& p, const ShapeHit& h) const;
    void AppendProxyGeometry(const Proxy& p, std::vector<Vec3>& verts, std::vector<int>& tris) const;

    // controller helpers
    struct Sweep {
        bool hit = false;
        ShapeHit h;
        Proxy* proxy = nullptr;
    };
    Sweep SweepCapsule(const btCapsuleShape& shape, const Vec3& from, const Vec3& motion, const QueryFilter& filter);
    Vec3 Depenetrate(const btCapsuleShape& shape, Vec3 pos, const QueryFilter& filter);

    // ---- Bullet
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld dynamics_{&dispatcher_, &broadphase_, &solver_, &config_};
    Vec3 gravity_{0.0f, -9.81f, 0.0f};

    // ---- our side
    std::array<btDbvt, kTreeCount> trees_;
    std::array<int, kTreeCount> insertsSinceBuild_{};  // leaves added since the tree was last rebuilt
    std::vector<std::unique_ptr<Proxy>> proxies_;  // index = Proxy::index
    std::vector<Proxy*> triggers_;  // the leaves of the trigger trees, index = Proxy::triggerSlot
    btDbvt triggerBounds_;          // the same triggers by their own bounds, not grown
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<BodyEntry*> writeOrder_;  // bodies by depth
    btDbvt reach_;  // dynamic bodies in the world: their bounds grown by kReachMargin
    std::vector<BodyEntry*> dynamicBodies_;   // dynamic bodies in the world
    std::vector<BodyEntry*> awakeKinematic_;  // kinematic bodies in Bullet's world
    uint64_t stepCount_ = 0;
    bool writeOrderDirty_ = false;
    std::vector<std::unique_ptr<JointEntry>> joints_;
    bool jointsPending_ = false;
    std::vector<std::unique_ptr<WheelEntry>> wheels_;
    uint32_t nextId_ = 1;
    uint64_t phase_ = 1;
    uint64_t syncedPhase_ = 0;
    bool paramsDue_ = false;  // compare every collider and body at the next sync
    bool stepping_ = false;

    // contact bookkeeping: sorted keys of the pairs touching after the last step
    struct PairKey {
        uint64_t key;
        Ref<Collider> a, b;
        bool operator<(const PairKey& o) const { return key < o.key; }
    };
    std::vector<PairKey> triggerPairs_, collisionPairs_;
    std::vector<PairKey> scratchPairs_;
    struct FoundPair {
        uint64_t key;
        Collider* a;  // lower id
        Collider* b;
    };
    std::vector<FoundPair> foundTriggers_, scratchFound_;
    static void SortByKey(std::vector<FoundPair>& v, std::vector<FoundPair>& scratch);
    std::vector<PendingTrigger> pendingTriggers_;
    std::vector<PendingCollision> pendingCollisions_;
    std::vector<BodyEntry*> scratchBodies_;

    // change watching: who reads each watched transform, and the transforms moved since the last sync
    // The usual object has one collider and at most one body: those two are held in the entry
    // itself, so a sync reaches them without a hop through a list.
    struct Watchers {
        Proxy* proxy = nullptr;
        BodyEntry* body = nullptr;
        std::vector<Proxy*> moreProxies;  // further colliders on the same object
        std::vector<BodyEntry*> moreBodies;
        bool bodyParked = false;  // `body` is parked: a sync has nothing to do for it
        bool Empty() const { return !proxy && !body; }
    };
    template <class T>
    static void AddWatcher(T*& first, std::vector<T*>& more, T* item) {
        if (!first)
            first = item;
        else
            more.push_back(item);
    }
    template <class T>
    static void RemoveWatcher(T*& first, std::vector<T*>& more, const T* item) {
        if (first == item) {
            first = more.empty() ? nullptr : more.back();
            if (!more.empty()) more.pop_back();
        } else {
            std::erase(more, item);
        }
    }
    std::unordered_map<Transform*, Watchers> watched_;
    std::vector<Transform*> changed_;  // filled by the transforms themselves
    std::vector<Transform*> drained_;
};

// The running physics system's world, or null (no system installed, or torn down).
PhysicsWorld* CurrentWorld();

}  // namespace engine::physics_internal

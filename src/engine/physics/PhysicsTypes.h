#pragma once
// Value types shared by the physics layer and the game: query results, contact reports and the
// small enumerations of the collider, body and controller interfaces. Pointers held in these
// structs are valid for the call that produced them (a query, a contact or hit callback); keep a
// Ref if the target is needed later.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class RigidBody;
class SceneObject;
class CharacterController;

// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

// How RigidBody::AddForce interprets its vector.
enum class ForceMode {
    Force,           // newtons, applied over the coming step (mass matters)
    Impulse,         // newton-seconds, at once (mass matters)
    VelocityChange,  // metres per second, at once (mass ignored)
    Acceleration,    // metres per second squared, over the coming step (mass ignored)
};

// Bits of RigidBody::constraints: world axes that the solver may not move or turn.
enum class BodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr uint32_t operator|(BodyConstraints a, BodyConstraints b) {
    return static_cast<uint32_t>(a) | static_cast<uint32_t>(b);
}

// Bits of what a CharacterController::Move touched.
enum class CollisionFlags : uint32_t {
    None = 0,
    Sides = 1u << 0,
    Above = 1u << 1,
    Below = 1u << 2,
};
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool Any(CollisionFlags f) { return static_cast<uint32_t>(f) != 0; }

// One hit of a ray or sweep query.
struct RaycastHit {
    Vec3 point{0.0f};     // world position of the contact
    Vec3 normal{0.0f};    // unit surface normal at the contact, facing the query
    float distance = 0;   // along the query direction from its origin, world units
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;  // the body the collider belongs to, if any
    SceneObject* object = nullptr;   // the collider's object
    int triangleIndex = -1;          // mesh colliders only
};

struct ContactPoint {
    Vec3 point{0.0f};    // world position
    Vec3 normal{0.0f};   // unit, pointing from the other collider toward this one
    float separation = 0;  // negative while penetrating, world units
};

// A new contact between two colliders, reported once when it starts (after the physics step).
// Seen from the receiving object: `collider`, `rigidbody` and `object` are the other side.
struct Collision {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;
    SceneObject* object = nullptr;
    Collider* thisCollider = nullptr;
    Vec3 relativeVelocity{0.0f};  // other minus this at the first contact, metres per second
    Vec3 impulse{0.0f};           // total impulse of the contact this step, newton-seconds
    std::vector<ContactPoint> contacts;
};

// A collider touched during CharacterController::Move; delivered to the controller's object after
// the move, once per collider per move.
struct ControllerHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;
    SceneObject* object = nullptr;  // the hit collider's object
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    Vec3 moveDirection{0.0f};  // unit direction of the part of the move that touched it
    float moveLength = 0;      // length of that part, world units
};

// A solid static box for navigation: oriented in the world.
struct StaticBox {
    Vec3 center{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 halfExtents{0.5f};
    int layer = 0;
    Collider* collider = nullptr;
};

// World-space axis-aligned bounds.
struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    Vec3 Center() const { return (min + max) * 0.5f; }
    Vec3 Extents() const { return (max - min) * 0.5f; }
};

}  // namespace engine

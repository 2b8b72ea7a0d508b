#pragma once
// Base of every collider: a shape at `center` (local offset from the object's origin, scaled and
// rotated with the object) on the object's layer. A collider is in the physics world while it is
// enabled and its object is active; a collider without a rigid body in its ancestry is static (it
// may still be moved by game code: the world re-reads changed transforms). Triggers take no part in
// contacts; they report enter and exit with colliders that have a rigid body or a character
// controller. Degenerate shapes (zero, negative or non-finite sizes) and non-finite poses leave the
// collider out of the world with one error line.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

namespace physics_internal {
struct Proxy;
class PhysicsWorld;
}  // namespace physics_internal

class Collider : public Component {
public:
    enum class ShapeKind : uint8_t { Box, Sphere, Capsule, Mesh };
    // The shape as the world builds it. Setters apply at once, and so do fields written
    // through reflection by a tool (OnFieldsWritten).
    struct ShapeParams {
        ShapeKind kind = ShapeKind::Box;
        Vec3 size{1.0f};      // box: full size on each local axis
        float radius = 0.5f;  // sphere, capsule
        float height = 2.0f;  // capsule: end to end, caps included
        int direction = 1;    // capsule: local axis 0 = X, 1 = Y, 2 = Z
        uint64_t meshRevision = 0;
        bool operator==(const ShapeParams&) const = default;
    };

    ~Collider() override;
    static void Describe(Describer<Collider>& d);

    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    Vec3 Center() const { return center_; }
    void SetCenter(const Vec3& c);

    // The rigid body this collider moves with (on its object or the nearest ancestor), or null.
    RigidBody* AttachedRigidBody() const;
    // In the world: enabled, active, a valid shape and pose.
    bool InWorld() const;
    // World bounds of the shape; empty bounds at the origin when not in the world.
    Bounds GetBounds() const;
    // Closest point of the shape to `point` (the point itself when inside); the point when not in
    // the world.
    Vec3 ClosestPoint(const Vec3& point) const;

    virtual ShapeParams Params() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override { Refresh(); }
    void OnFieldsWritten() override { Refresh(); }

protected:
    // Re-reads this collider at once (a setter changed a field).
    void Refresh();

private:
    friend class physics_internal::PhysicsWorld;
    bool isTrigger_ = false;
    Vec3 center_{0.0f};
    physics_internal::Proxy* proxy_ = nullptr;
};

}  // namespace engine

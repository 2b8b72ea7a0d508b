#pragma once
// Ties the rigid body on this object to `connectedBody` (or to its place in the world when empty),
// for ragdolls. The anchor is a point in this object's local frame; the joint's frame is built from
// `axis` (twist / hinge axis) and `swingAxis`, both local, when the joint is created, and the
// connected body's frame is taken from the poses at that moment. Limits are degrees.
//   ConeTwist: twist about `axis` in [lowTwistLimit, highTwistLimit], swing within swing1Limit
//              (about swingAxis) and swing2Limit (about axis x swingAxis).
//   Hinge:     turns about `axis` within [lowTwistLimit, highTwistLimit].
//   Fixed:     no relative motion.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"

namespace engine {

class RigidBody;

namespace physics_internal {
struct JointEntry;
class PhysicsWorld;
}  // namespace physics_internal

enum class JointKind { ConeTwist, Hinge, Fixed };

class Joint : public Component {
public:
    ~Joint() override;
    static void Describe(Describer<Joint>& d);

    JointKind kind = JointKind::ConeTwist;
    Ref<RigidBody> connectedBody;
    Vec3 anchor{0.0f};
    Vec3 axis{1.0f, 0.0f, 0.0f};
    Vec3 swingAxis{0.0f, 1.0f, 0.0f};
    float lowTwistLimit = -20.0f;
    float highTwistLimit = 70.0f;
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;
    bool enableCollision = false;  // contacts between the two bodies
    // Recreates the joint from the current fields and poses (after changing them at run time).
    void Rebuild();
    bool IsConnected() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class physics_internal::PhysicsWorld;
    physics_internal::JointEntry* entry_ = nullptr;
};

}  // namespace engine

NN_ENUM_NAMES(engine::JointKind, "ConeTwist", "Hinge", "Fixed");

#pragma once
// What the zombie's dead state needs of a ragdoll: switch it on and push it. The enemy ragdoll
// (AiRagDoll, in the armed subsystem) implements it, so zombies never include that layer.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class RagdollBody : public engine::Component {
public:
    // Animation off, every body falls freely.
    virtual void ActiveRagdoll() = 0;
    // An instantaneous velocity change of the hips body, metres per second (mass ignored).
    virtual void AddDieForce(engine::Vec3 ForceDirection) = 0;
};

}  // namespace game

#pragma once
// An enemy's ragdoll. While alive every ragdoll body is kinematic (it follows the animated bones)
// and carries a HitBox with the tag "Enemy"; on death the animation stops, the bodies fall freely
// and the hips get a push.
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/physics/RigidBody.h"
#include "game/zombie/RagdollBody.h"

namespace game {

class AiRagDoll : public RagdollBody {
public:
    std::vector<engine::Ref<engine::RigidBody>> rbs;
    engine::Ref<engine::AnimationController> anim;

    static void Describe(engine::Describer<AiRagDoll>& d);
    void OnFirstFrame() override;

    void ActiveRagdoll() override;
    void DisactiveRagdoll();
    void AddHitBox();
    void AddDieForce(engine::Vec3 ForceDirection) override;
    // After 1 second of scaled time: bodies kinematic, colliders off (the corpse stops colliding).
    engine::Routine HideBones();

private:
    void StartHideBones() { StartRoutine(HideBones()); }
};

}  // namespace game

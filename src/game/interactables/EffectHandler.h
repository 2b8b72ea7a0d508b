#pragma once
// The object a scare acts on: it tips over and falls, collapses as a ragdoll, or starts particles and
// a sound. It can also start its particles when an object with a given tag touches it. It takes its
// parts (audio source, rigid bodies) as soon as it is asked for an effect, so a scare that fires on
// the same first frame finds them; an effect whose part is missing is skipped with one error line.
#include <string>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody.h"

namespace game {

class EffectHandler : public engine::Component {
public:
    engine::Ref<engine::SceneObject> ParticalEffect;
    engine::Ref<engine::AudioSource> effectAudio;
    engine::Vec3 RotPos{0.0f};
    float timetoRotate = 1.0f;
    std::string Tag;
    bool collisionoccur = false;
    engine::Ref<engine::AnimationController> anim;  // may be empty
    std::vector<engine::Ref<engine::RigidBody>> rbs;

    static void Describe(engine::Describer<EffectHandler>& d);
    void JumpScarEffect(int Number);
    void ActiveRagdoll();
    void DisactiveRagdoll();
    void OnFirstFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void TakeParts();
    void SetBodies(bool physics);
    void StartParticles();
    bool partsTaken_ = false;
};

}  // namespace game

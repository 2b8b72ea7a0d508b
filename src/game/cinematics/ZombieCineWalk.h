#pragma once
// A zombie in a cinematic that walks up to its target (the cat) and picks it up: within
// pickDistance it stops and plays "Pick", whose animation event calls PickCat to put the cat in
// its hand.
#include "engine/animation/AnimationController.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/nav/NavAgent.h"

namespace game {

class ZombieCineWalk : public engine::Component {
public:
    engine::Ref<engine::AnimationController> anim;
    engine::Ref<engine::NavAgent> agent;
    engine::Ref<engine::SceneObject> Target;
    float WalkSpeed = 0.0f;
    float pickDistance = 0.0f;
    engine::Ref<engine::SceneObject> HandBone;

    static void Describe(engine::Describer<ZombieCineWalk>& d);
    void OnFrame() override;
    // Bound in the scene (the pick animation's event).
    void PickCat();

private:
    void TakeOwnComponents();
};

}  // namespace game

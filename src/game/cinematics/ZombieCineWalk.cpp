/*
 * Drives an agent to a target and switches from walking to picking by distance. OnFrame repeats
 * the whole decision each frame, while PickCat runs separately, when its caller decides that the
 * hand has closed.
 */
#include "game/cinematics/ZombieCineWalk.h"

#include <glm/glm.hpp>

namespace game {

void ZombieCineWalk::Describe(engine::Describer<ZombieCineWalk>& d) {
    d.Field("anim", &ZombieCineWalk::anim);
    d.Field("agent", &ZombieCineWalk::agent);
    d.Field("Target", &ZombieCineWalk::Target);
    d.Field("WalkSpeed", &ZombieCineWalk::WalkSpeed);
    d.Field("pickDistance", &ZombieCineWalk::pickDistance);
    d.Field("HandBone", &ZombieCineWalk::HandBone);
    d.Method("PickCat", &ZombieCineWalk::PickCat);
}

// Content may leave the zombie's own controller and agent unset.
void ZombieCineWalk::TakeOwnComponents() {
    if (!anim) anim = Object().GetComponent<engine::AnimationController>();
    if (!agent) agent = Object().GetComponent<engine::NavAgent>();
}

void ZombieCineWalk::OnFrame() {
    // Runs each frame but looks up only what is still unset, so a component assigned by content is
    // kept.
    TakeOwnComponents();
    engine::SceneObject* target = Target.Get();
    if (!target) return;
    const engine::Vec3 at = target->Transform().Position();
    engine::NavAgent* a = agent.Get();
    engine::AnimationController* an = anim.Get();
    if (a) a->SetDestination(at);
    // A distance equal to pickDistance already counts as arrived: with 1.5, the zombie walks at
    // 1.6 and stops at 1.5.
    if (glm::distance(Transform().Position(), at) > pickDistance) {
        if (a) a->SetSpeed(WalkSpeed);
        if (an) an->SetBool("Walk", true);
    } else {
        if (a) a->SetSpeed(0.0f);
        if (an) {
            an->SetBool("Pick", true);
            an->SetBool("Walk", false);
        }
    }
}

void ZombieCineWalk::PickCat() {
    engine::SceneObject* target = Target.Get();
    engine::SceneObject* hand = HandBone.Get();
    if (!target || !hand) return;
    // Parent first, because the zero offset below is measured from the new parent, the hand.
    target->Transform().SetParent(&hand->Transform(), false);
    target->Transform().SetLocalPosition(engine::Vec3(0.0f));
}

}  // namespace game

/*
 * Looks up both components on the first frame, then copies the navigation speed to the animation
 * every frame.
 */
#include "game/armed/AILocumotion.h"

namespace game {
namespace {
constexpr engine::AnimationKey kBlend{"Blend"};
}

void AILocumotion::Describe(engine::Describer<AILocumotion>& d) {
    d.Field("Agent", &AILocumotion::Agent);
    d.Field("anim", &AILocumotion::anim);
}

void AILocumotion::OnFirstFrame() {
    Agent = Object().GetComponent<engine::NavAgent>();
    anim = Object().GetComponent<engine::AnimationController>();
    if (engine::AnimationController* a = anim.Get()) a->applyRootMotion = false;
}

void AILocumotion::OnFrame() {
    engine::AnimationController* a = anim.Get();
    if (!a) return;
    engine::NavAgent* n = Agent.Get();
    // Without a navigation agent or a path the value is 0, whatever velocity remains.
    a->SetFloat(kBlend, n && n->HasPath() ? glm::length(n->Velocity()) : 0.0f);
}

}  // namespace game

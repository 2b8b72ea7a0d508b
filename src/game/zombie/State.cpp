#include "game/zombie/State.h"

#include <cmath>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"
#include "game/zombie/ZombieManager.h"

namespace game {

void State::Describe(engine::Describer<State>&) {}

State* State::Tick(ZombieManager&) {
    engine::Log::Info("Default State");
    return this;
}

void State::SetVertical(ZombieManager& ZM, float value) {
    static constexpr engine::AnimationKey kVertical{"Vertical"};
    if (engine::AnimationController* a = ZM.anim.Get()) a->SetFloat(kVertical, value, 0.2f, engine::Time::DeltaTime());
}

void State::HoldStill(ZombieManager& ZM) {
    SetAgentOn(ZM, false);
    SetVertical(ZM, 0.0f);
}

void State::SetAgentOn(ZombieManager& ZM, bool on) {
    if (engine::NavAgent* a = ZM.Zombieagent.Get(); a && a->Enabled() != on) a->SetEnabled(on);
}

void State::SetAgentSpeed(ZombieManager& ZM, float speed) {
    if (engine::NavAgent* a = ZM.Zombieagent.Get()) a->SetSpeed(speed);
}

void State::TurnToward(ZombieManager& ZM, const engine::Vec3& target) {
    engine::Transform& t = ZM.Transform();
    engine::Vec3 d = target - t.Position();
    const float len = glm::length(d);
    d = len > 1e-5f ? d / len : engine::Vec3(0.0f);
    // Straight above or below: no heading to turn to (a look rotation of zero would snap to +Z).
    if (d.x == 0.0f && d.z == 0.0f) return;
    const engine::Quat look = engine::LookRotation(engine::Vec3(d.x, 0.0f, d.z));
    const engine::Quat now = t.Rotation();
    // Already facing it (within a few hundredths of a degree): turning would only move the whole
    // body by nothing.
    if (std::abs(glm::dot(now, look)) > 0.9999999f) return;
    const float f = engine::Clamp01(engine::Time::DeltaTime() * 5.0f);
    t.SetRotation(glm::slerp(now, look, f));
}

void State::StartLoop(ZombieManager& ZM, const std::string& clip) {
    engine::AudioSource* s = ZM.zombieAudio.Get();
    if (!s) return;
    s->SetClipName(clip);
    s->SetLoop(true);
    s->Play();
}

}  // namespace game

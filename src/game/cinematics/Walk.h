#pragma once
// A character that walks its navigation path to `waypoint` and, passing trigger volumes tagged
// "RunTrigger" or "JumpTrigger", switches to running or jumping (motion 0 walk, 1 run, 2 jump).
// Clips are names in the audio clip library.
#include <string>

#include "engine/animation/AnimationController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/nav/NavAgent.h"

namespace game {

class Walk : public engine::Component {
public:
    float WalkSpeed = 2.0f;
    engine::Ref<engine::SceneObject> waypoint;
    engine::Ref<engine::NavAgent> agent;
    engine::Ref<engine::AnimationController> anim;
    engine::Ref<engine::AudioSource> PlayerAudio;
    std::string Run;
    std::string Jump;
    std::string idlebreathing;
    int motion = 0;

    static constexpr float kRunSpeed = 5.0f;
    static constexpr float kNearWaypoint = 2.0f;

    static void Describe(engine::Describer<Walk>& d);
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // Bound in the scene.
    void BreathingSound();

private:
    void SetFlags(bool walk, bool run, bool jump);
};

}  // namespace game

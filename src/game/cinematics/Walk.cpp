/*
 * Steers a navigation agent towards a waypoint each frame and picks its speed and animation flags
 * from `motion`. Trigger contacts only change `motion` and the sound; the next OnFrame turns the
 * new value into a speed and flags. Nothing in this class sets `motion` back to 0, so a run or
 * jump lasts until the other trigger is met or the field is written from outside. The component
 * references are looked up on the walker's own object, and a missing one only drops its part of
 * the work.
 */
#include "game/cinematics/Walk.h"

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

namespace game {

void Walk::Describe(engine::Describer<Walk>& d) {
    d.Field("WalkSpeed", &Walk::WalkSpeed);
    d.Field("waypoint", &Walk::waypoint);
    d.Field("agent", &Walk::agent);
    d.Field("anim", &Walk::anim);
    d.Field("PlayerAudio", &Walk::PlayerAudio);
    d.Field("Run", &Walk::Run);
    d.Field("Jump", &Walk::Jump);
    d.Field("idlebreathing", &Walk::idlebreathing);
    d.Field("motion", &Walk::motion);
    d.Method("BreathingSound", &Walk::BreathingSound);
}

void Walk::OnFirstFrame() {
    agent = Object().GetComponent<engine::NavAgent>();
    anim = Object().GetComponent<engine::AnimationController>();
    PlayerAudio = Object().GetComponent<engine::AudioSource>();
}

// Writes the three flags together, so that a change of motion also clears the flag of the one
// before.
void Walk::SetFlags(bool walk, bool run, bool jump) {
    engine::AnimationController* a = anim.Get();
    if (!a) return;
    a->SetBool("Walk", walk);
    a->SetBool("Run", run);
    a->SetBool("Jump", jump);
}

void Walk::OnFrame() {
    engine::SceneObject* target = waypoint.Get();
    if (!target) return;
    const engine::Vec3 at = target->Transform().Position();
    engine::NavAgent* a = agent.Get();
    // Sent again each frame, so a waypoint that moves is followed.
    if (a) a->SetDestination(at);
    switch (motion) {
        case 0:
            if (glm::distance(Transform().Position(), at) <= kNearWaypoint) {
                if (a) a->SetSpeed(WalkSpeed);
                SetFlags(true, false, false);
            }
            break;
        case 1:
            if (a) a->SetSpeed(kRunSpeed);
            SetFlags(false, true, false);
            break;
        case 2:
            if (a) a->SetSpeed(kRunSpeed);
            SetFlags(false, false, true);
            break;
        default:
            break;
    }
}

void Walk::OnTriggerEnter(engine::Collider& other) {
    engine::Log::Info("Trigger Found");
    // Contacts reach a walker placed inside a volume before its first frame.
    if (!PlayerAudio) PlayerAudio = Object().GetComponent<engine::AudioSource>();
    engine::AudioSource* audio = PlayerAudio.Get();
    // The tag alone decides; contact with any other volume is logged and leaves motion and sound
    // unchanged.
    if (other.Object().CompareTag("RunTrigger")) {
        engine::Log::Info("Run Trigger Found");
        motion = 1;
        if (audio) {
            audio->PlayOneShot(Run);
            audio->SetLoop(true);
        }
    } else if (other.Object().CompareTag("JumpTrigger")) {
        engine::Log::Info("Jump Trigger Found");
        motion = 2;
        if (audio) {
            audio->PlayOneShot(Jump);
            audio->SetLoop(false);
        }
    }
}

void Walk::BreathingSound() {
    // The scene may call this before OnFirstFrame has filled PlayerAudio.
    if (!PlayerAudio) PlayerAudio = Object().GetComponent<engine::AudioSource>();
    engine::AudioSource* audio = PlayerAudio.Get();
    if (!audio) return;
    audio->PlayOneShot(idlebreathing);
    audio->SetLoop(true);
}

}  // namespace game

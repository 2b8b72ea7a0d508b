#pragma once
// First-person movement on the player object: reads the movement stick, the run key, the jump button
// and the look axes, drives the object's character controller in fixed physics steps (walk, run,
// crouch, jump, gravity, sticking to slopes), turns the body and the camera, bobs the camera, kicks
// the field of view when running starts or stops, and plays footstep, jump and landing sounds.
//
// Frame hooks: OnFrame looks around and handles landing; OnPhysicsStep reads the input and moves.
// Clips are names in the audio clip library. Tuning values are scene data.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "game/player/FovKick.h"
#include "game/player/HeadBob.h"
#include "game/player/JumpBob.h"
#include "game/player/MouseLook.h"

namespace game {

class FirstPersonController : public engine::Component {
public:
    bool m_IsWalking = true;            // walk mode (true) or run mode (false)
    float m_WalkSpeed = 5.0f;           // units per second; crouching replaces it
    float m_RunSpeed = 10.0f;           // units per second
    float m_RunstepLenghten = 0.7f;     // step-cycle factor while running
    float m_JumpSpeed = 10.0f;          // units per second upward at take-off
    float m_StickToGroundForce = 10.0f; // units per second downward while grounded
    float m_GravityMultiplier = 2.0f;
    MouseLook m_MouseLook;
    bool m_UseFovKick = true;
    FovKick m_FovKick;
    bool m_UseHeadBob = true;
    HeadBob m_HeadBob;
    JumpBob m_JumpBob;
    float m_StepInterval = 5.0f;              // step-cycle distance between footsteps
    std::vector<std::string> m_FootstepSounds;  // entry 0 is the last one played
    std::string m_JumpSound;
    std::string m_LandSound;
    engine::Ref<engine::Camera> m_Camera;     // the main camera, taken on the first frame
    bool m_Jump = false;
    engine::Vec2 m_Input{0.0f};               // x sideways, y forward, length <= 1
    engine::Vec3 m_MoveDir{0.0f};             // units per second
    engine::Ref<engine::CharacterController> m_CharacterController;
    engine::CollisionFlags m_CollisionFlags = engine::CollisionFlags::None;
    bool m_PreviouslyGrounded = false;
    engine::Vec3 m_OriginalCameraPosition{0.0f};
    float m_StepCycle = 0.0f;
    float m_NextStep = 0.0f;
    bool m_Jumping = false;
    engine::Ref<engine::AudioSource> m_AudioSource;
    bool isCrouching = false;
    float OriginalHeight = 2.0f;
    float crouhHeight = 1.0f;
    float orignalspeed = 5.0f;
    float crouchspeed = 2.5f;

    static void Describe(engine::Describer<FirstPersonController>& d);

    // Toggles crouching: halves the controller height and the walk speed, or restores both.
    void Crouch();
    // Turns the body (yaw) and the camera (pitch) to face a world point; the look keeps it.
    void LookAt(const engine::Vec3& worldPoint);
    // Footsteps played so far (for tests and the overlay).
    int FootstepsPlayed() const { return footsteps_; }

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnControllerHit(const engine::ControllerHit& hit) override;

private:
    float GetInput();
    void ProgressStepCycle(float speed);
    void PlayFootStepAudio();
    void UpdateCameraPosition(float speed);
    void PlayMain(const std::string& clip);
    engine::Routine JumpBobCycle();
    engine::Routine KickUp();
    engine::Routine KickDown();
    int footsteps_ = 0;
    bool reportedFootsteps_ = false;  // the content error about too few clips was written
};

}  // namespace game

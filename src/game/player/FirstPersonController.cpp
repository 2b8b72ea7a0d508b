/*
 * Moves a first-person player and its camera. OnFrame handles mouse look, the jump press,
 * crouching and landing; OnPhysicsStep reads the movement axes through GetInput, builds m_MoveDir,
 * moves the CharacterController and then advances footsteps and head bob. The two meet in m_Jump,
 * m_Jumping and m_MoveDir, so a change to one of these has to be checked in both. OnFirstFrame
 * must come first, as it finds the controller, camera and audio source.
 */
#include "game/player/FirstPersonController.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"

namespace game {

namespace {
// A vector too short to have a direction gives zero instead of NaN, so no input means no movement.
engine::Vec3 Normalized(const engine::Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : engine::Vec3(0.0f);
}
// Removes the part of v along normal; dividing by n2 makes this right for a normal that is not
// unit length.
engine::Vec3 ProjectOnPlane(const engine::Vec3& v, const engine::Vec3& normal) {
    const float n2 = glm::dot(normal, normal);
    if (n2 < 1e-12f) return v;
    return v - normal * (glm::dot(v, normal) / n2);
}
}  // namespace

void FirstPersonController::Describe(engine::Describer<FirstPersonController>& d) {
    d.Field("m_IsWalking", &FirstPersonController::m_IsWalking);
    d.Field("m_WalkSpeed", &FirstPersonController::m_WalkSpeed);
    d.Field("m_RunSpeed", &FirstPersonController::m_RunSpeed);
    d.Field("m_RunstepLenghten", &FirstPersonController::m_RunstepLenghten);
    d.Field("m_JumpSpeed", &FirstPersonController::m_JumpSpeed);
    d.Field("m_StickToGroundForce", &FirstPersonController::m_StickToGroundForce);
    d.Field("m_GravityMultiplier", &FirstPersonController::m_GravityMultiplier);
    d.Field("m_MouseLook", &FirstPersonController::m_MouseLook);
    d.Field("m_UseFovKick", &FirstPersonController::m_UseFovKick);
    d.Field("m_FovKick", &FirstPersonController::m_FovKick);
    d.Field("m_UseHeadBob", &FirstPersonController::m_UseHeadBob);
    d.Field("m_HeadBob", &FirstPersonController::m_HeadBob);
    d.Field("m_JumpBob", &FirstPersonController::m_JumpBob);
    d.Field("m_StepInterval", &FirstPersonController::m_StepInterval);
    d.Field("m_FootstepSounds", &FirstPersonController::m_FootstepSounds);
    d.Field("m_JumpSound", &FirstPersonController::m_JumpSound);
    d.Field("m_LandSound", &FirstPersonController::m_LandSound);
    d.Field("m_Camera", &FirstPersonController::m_Camera);
    d.Field("m_Jump", &FirstPersonController::m_Jump);
    d.Field("m_Input", &FirstPersonController::m_Input);
    d.Field("m_MoveDir", &FirstPersonController::m_MoveDir);
    d.Field("m_CharacterController", &FirstPersonController::m_CharacterController);
    d.Field("m_CollisionFlags", &FirstPersonController::m_CollisionFlags);
    d.Field("m_PreviouslyGrounded", &FirstPersonController::m_PreviouslyGrounded);
    d.Field("m_OriginalCameraPosition", &FirstPersonController::m_OriginalCameraPosition);
    d.Field("m_StepCycle", &FirstPersonController::m_StepCycle);
    d.Field("m_NextStep", &FirstPersonController::m_NextStep);
    d.Field("m_Jumping", &FirstPersonController::m_Jumping);
    d.Field("m_AudioSource", &FirstPersonController::m_AudioSource);
    d.Field("isCrouching", &FirstPersonController::isCrouching);
    d.Field("OriginalHeight", &FirstPersonController::OriginalHeight);
    d.Field("crouhHeight", &FirstPersonController::crouhHeight);
    d.Field("orignalspeed", &FirstPersonController::orignalspeed);
    d.Field("crouchspeed", &FirstPersonController::crouchspeed);
    d.Method("Crouch", &FirstPersonController::Crouch);
}

void FirstPersonController::OnFirstFrame() {
    m_CharacterController = GetComponent<engine::CharacterController>();
    m_Camera = engine::Camera::Main();
    engine::Camera* cam = m_Camera.Get();
    if (cam) {
        m_OriginalCameraPosition = cam->Transform().LocalPosition();
        m_FovKick.Setup(*cam);
        m_HeadBob.Setup(m_OriginalCameraPosition, m_StepInterval);
        m_MouseLook.Init(Transform(), cam->Transform());
    } else {
        engine::Log::Error(fmt::format("FirstPersonController on '{}': no main camera; looking and bobbing are off",
                                       Object().Path()));
    }
    m_StepCycle = 0.0f;
    m_NextStep = 0.0f;
    m_Jumping = false;
    m_AudioSource = GetComponent<engine::AudioSource>();
    if (engine::CharacterController* cc = m_CharacterController.Get()) {
        OriginalHeight = cc->Height();
        crouhHeight = cc->Height() * 0.5f;
    } else {
        engine::Log::Error(fmt::format("FirstPersonController on '{}': no CharacterController; the player cannot move",
                                       Object().Path()));
    }
    // Crouch writes m_WalkSpeed from these two, so a walk speed changed later is lost at the next
    // toggle. With 5 the crouched speed is 2.5.
    orignalspeed = m_WalkSpeed;
    crouchspeed = m_WalkSpeed * 0.5f;
}

// A toggle driven by isCrouching: capsule height and walk speed change together. Without a
// controller the speed still changes.
void FirstPersonController::Crouch() {
    engine::CharacterController* cc = m_CharacterController.Get();
    if (isCrouching) {
        if (cc) cc->SetHeight(OriginalHeight);
        m_WalkSpeed = orignalspeed;
        isCrouching = false;
        engine::Log::Info("Player is standing/////////////");
    } else {
        if (cc) cc->SetHeight(crouhHeight);
        m_WalkSpeed = crouchspeed;
        isCrouching = true;
        engine::Log::Info("Player is Crouching/////////////");
    }
}

// Splits the direction into a yaw for the body and a pitch for the camera. A point 1 along x, 1
// along z and 1.41 below the eye gives yaw 45 and pitch about 45.
void FirstPersonController::LookAt(const engine::Vec3& worldPoint) {
    const engine::Vec3 from = m_Camera ? m_Camera->Transform().Position() : Transform().Position();
    const engine::Vec3 dir = worldPoint - from;
    const float flat = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    if (flat < 1e-6f && std::abs(dir.y) < 1e-6f) return;
    const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
    const float pitch = -glm::degrees(std::atan2(dir.y, flat));  // positive pitch looks down
    Transform().SetRotation(engine::EulerDegrees({0.0f, yaw, 0.0f}));
    if (engine::Camera* cam = m_Camera.Get()) {
        cam->Transform().SetLocalRotation(engine::EulerDegrees({pitch, 0.0f, 0.0f}));
        // Mouse look is set up again from the new rotations, so this has to follow both writes.
        m_MouseLook.Init(Transform(), cam->Transform());
    }
}

void FirstPersonController::OnFrame() {
    if (engine::Camera* cam = m_Camera.Get()) m_MouseLook.LookRotation(Transform(), cam->Transform());
    // The press lasts one frame and a physics step may not fall in it, so it is kept until
    // OnPhysicsStep uses it on the ground.
    if (!m_Jump) m_Jump = engine::Input::GetButtonDown("Jump");
    // The crouch key: each press toggles, or (hold mode) the player stays down while it is held.
    if (engine::Input::FlipRequested("Crouch", isCrouching)) Crouch();
    engine::CharacterController* cc = m_CharacterController.Get();
    const bool grounded = cc && cc->IsGrounded();
    if (!m_PreviouslyGrounded && grounded) {
        StartRoutine(JumpBobCycle());
        PlayMain(m_LandSound);
        // Holds the next footstep back a little after the landing sound: at a cycle of 12 it is
        // due beyond 12.5.
        m_NextStep = m_StepCycle + 0.5f;
        m_MoveDir.y = 0.0f;
        m_Jumping = false;
    }
    // Walking off an edge: the downward m_StickToGroundForce speed is dropped so the fall starts
    // from zero. A jump is left out, or its upward speed would be lost.
    if (!grounded && !m_Jumping && m_PreviouslyGrounded) m_MoveDir.y = 0.0f;
    m_PreviouslyGrounded = grounded;
}

// Returns the speed to use and also sets m_Input and m_IsWalking, which the rest of the physics
// step reads.
float FirstPersonController::GetInput() {
    const float horizontal = engine::Input::GetAxis("Horizontal");
    const float vertical = engine::Input::GetAxis("Vertical");
    const bool wasWalking = m_IsWalking;
    if (!isCrouching) m_IsWalking = !engine::Input::GetKey("LeftShift");
    const float speed = m_IsWalking ? m_WalkSpeed : m_RunSpeed;
    m_Input = {horizontal, vertical};
    // Both axes at 1 have length 1.41 and become 0.71 each, so a diagonal is no faster. Shorter
    // input is kept.
    if (glm::dot(m_Input, m_Input) > 1.0f) m_Input = glm::normalize(m_Input);
    engine::CharacterController* cc = m_CharacterController.Get();
    const bool moving = cc && glm::dot(cc->Velocity(), cc->Velocity()) > 0.0f;
    if (m_IsWalking != wasWalking && m_UseFovKick && moving) {
        // Ends a kick still running so that two do not drive the field of view at once. It also
        // stops a landing bob in progress.
        StopAllRoutines();
        StartRoutine(m_IsWalking ? KickDown() : KickUp());
    }
    return speed;
}

void FirstPersonController::OnPhysicsStep() {
    const float speed = GetInput();
    engine::CharacterController* cc = m_CharacterController.Get();
    if (!cc) return;
    const float dt = engine::Time::FixedDeltaTime();
    engine::Transform& body = Transform();
    engine::Vec3 desiredMove = body.Forward() * m_Input.y + body.Right() * m_Input.x;
    const engine::Vec3 origin = body.Position() + cc->Center();
    if (auto hit = engine::Physics::SphereCast(origin, cc->Radius(), {0.0f, -1.0f, 0.0f}, cc->Height() / 2.0f,
                                               engine::Layers::kAll, engine::QueryTriggers::Ignore))
        desiredMove = ProjectOnPlane(desiredMove, hit->normal);
    // On a 30 degree uphill slope the unit direction has 0.87 of its length on the flat, so at
    // speed 5 the horizontal speed is 4.33. Its y part is not used.
    desiredMove = Normalized(desiredMove);
    m_MoveDir.x = desiredMove.x * speed;
    m_MoveDir.z = desiredMove.z * speed;
    if (cc->IsGrounded()) {
        // A steady downward speed holds the controller to slopes, so it does not lose the ground
        // at small dips.
        m_MoveDir.y = -m_StickToGroundForce;
        // The jump replaces that downward speed, and m_Jumping tells OnFrame not to zero it when
        // the player leaves the ground.
        if (m_Jump) {
            m_MoveDir.y = m_JumpSpeed;
            PlayMain(m_JumpSound);
            m_Jump = false;
            m_Jumping = true;
        }
    } else {
        m_MoveDir += engine::Physics::Gravity() * m_GravityMultiplier * dt;
    }
    // m_MoveDir is a speed, so it is scaled to this step's distance; the flags are kept for
    // OnControllerHit.
    m_CollisionFlags = cc->Move(m_MoveDir * dt);
    ProgressStepCycle(speed);
    UpdateCameraPosition(speed);
    m_MouseLook.UpdateCursorLock();
}

// Paces footsteps by movement. At velocity 5 and speed 5, walking, a 0.02 s step adds (5 + 10) *
// 0.02 = 0.3, so an interval of 5 takes 17 steps.
void FirstPersonController::ProgressStepCycle(float speed) {
    engine::CharacterController* cc = m_CharacterController.Get();
    const engine::Vec3 v = cc ? cc->Velocity() : engine::Vec3(0.0f);
    if (glm::dot(v, v) > 0.0f && (m_Input.x != 0.0f || m_Input.y != 0.0f))
        m_StepCycle += (glm::length(v) + speed * (m_IsWalking ? 2.0f : m_RunstepLenghten)) * engine::Time::FixedDeltaTime();
    if (!(m_StepCycle > m_NextStep)) return;
    // The threshold moves on even if PlayFootStepAudio stays silent in the air.
    m_NextStep = m_StepCycle + m_StepInterval;
    PlayFootStepAudio();
}

void FirstPersonController::PlayFootStepAudio() {
    engine::CharacterController* cc = m_CharacterController.Get();
    if (!cc || !cc->IsGrounded()) return;
    const int count = static_cast<int>(m_FootstepSounds.size());
    if (count < 2) {
        // One clip cannot alternate and none cannot play: a content error, reported once.
        if (!reportedFootsteps_)
            engine::Log::Error(fmt::format("FirstPersonController on '{}': m_FootstepSounds needs at least 2 clips, has {}",
                                           Object().Path(), count));
        reportedFootsteps_ = true;
        return;
    }
    // Once a step has played, slot 0 holds that clip and the draw starts at 1, so the same slot is
    // not picked twice running; the swap below keeps this true.
    const int n = engine::Random::Range(1, count);
    if (engine::AudioSource* src = m_AudioSource.Get()) src->PlayOneShot(std::string_view(m_FootstepSounds[n]));
    std::swap(m_FootstepSounds[n], m_FootstepSounds[0]);
    ++footsteps_;
}

void FirstPersonController::UpdateCameraPosition(float speed) {
    // This also leaves out the landing dip, as m_JumpBob's offset is applied below.
    if (!m_UseHeadBob) return;
    engine::Camera* cam = m_Camera.Get();
    engine::CharacterController* cc = m_CharacterController.Get();
    if (!cam || !cc) return;
    engine::Transform& camT = cam->Transform();
    engine::Vec3 pos;
    const engine::Vec3 v = cc->Velocity();
    if (glm::length(v) > 0.0f && cc->IsGrounded()) {
        pos = m_HeadBob.DoHeadBob(glm::length(v) + speed * (m_IsWalking ? 1.0f : m_RunstepLenghten));
        pos.y -= m_JumpBob.Offset();
    } else {
        pos = camT.LocalPosition();
        // Standing still or in the air, x and z stay as they are and the height returns to rest,
        // less the landing dip.
        pos.y = m_OriginalCameraPosition.y - m_JumpBob.Offset();
    }
    camT.SetLocalPosition(pos);
}

void FirstPersonController::PlayMain(const std::string& clip) {
    engine::AudioSource* src = m_AudioSource.Get();
    if (!src || clip.empty()) return;
    src->SetClipName(clip);
    src->Play();
}

engine::Routine FirstPersonController::JumpBobCycle() { return m_JumpBob.DoBobCycle(); }
engine::Routine FirstPersonController::KickUp() { return m_FovKick.FOVKickUp(); }
engine::Routine FirstPersonController::KickDown() { return m_FovKick.FOVKickDown(); }

void FirstPersonController::OnControllerHit(const engine::ControllerHit& hit) {
    // Standing on something only: nothing to push.
    if (m_CollisionFlags == engine::CollisionFlags::Below) return;
    engine::RigidBody* body = hit.rigidbody;
    if (!body || body->IsKinematic() || !hit.controller) return;
    // A tenth of the velocity serves as the impulse: at 5 m/s that is 0.5, which gives a 10 kg
    // body 0.05 m/s.
    body->AddForceAtPosition(hit.controller->Velocity() * 0.1f, hit.point, engine::ForceMode::Impulse);
}

}  // namespace game

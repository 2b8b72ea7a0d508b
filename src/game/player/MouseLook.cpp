/*
 * Converts mouse axes into a body yaw and a camera pitch, held as two target rotations that are
 * applied directly or approached by slerp. LookRotation does the whole pass and finishes by
 * refreshing the pointer capture. With smoothing on, Init must have run beforehand, as the targets
 * otherwise start from identity.
 */
#include "game/player/MouseLook.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace game {

namespace {
// Pitch of a rotation about the local x axis, degrees in (-180, 180].
float PitchOf(const engine::Quat& q) {
    float x = engine::ToEulerDegrees(q).x;
    // Euler angles may come back as 0 to 360, which the pitch limits can't use: 350 becomes -10.
    return x > 180.0f ? x - 360.0f : x;
}
}  // namespace

void MouseLook::Describe(engine::Describer<MouseLook>& d) {
    d.Field("XSensitivity", &MouseLook::XSensitivity);
    d.Field("YSensitivity", &MouseLook::YSensitivity);
    d.Field("clampVerticalRotation", &MouseLook::clampVerticalRotation);
    d.Field("MinimumX", &MouseLook::MinimumX);
    d.Field("MaximumX", &MouseLook::MaximumX);
    d.Field("smooth", &MouseLook::smooth);
    d.Field("smoothTime", &MouseLook::smoothTime);
    d.Field("lockCursor", &MouseLook::lockCursor);
}

void MouseLook::Init(const engine::Transform& character, const engine::Transform& camera) {
    characterTargetRot_ = character.LocalRotation();
    cameraTargetRot_ = camera.LocalRotation();
}

void MouseLook::LookRotation(engine::Transform& character, engine::Transform& camera) {
    const float yRot = engine::Input::GetAxis("Mouse X") * XSensitivity;
    const float xRot = engine::Input::GetAxis("Mouse Y") * YSensitivity;
    if (!smooth) Init(character, camera);
    characterTargetRot_ = characterTargetRot_ * engine::EulerDegrees({0.0f, yRot, 0.0f});
    // Subtracted because negative pitch looks up: from 10 degrees, an axis value of 3 at
    // sensitivity 2 gives 4.
    float pitch = PitchOf(cameraTargetRot_) - xRot;
    if (clampVerticalRotation) pitch = std::clamp(pitch, MinimumX, MaximumX);
    // Rebuilt from pitch alone, so any yaw or roll on the camera is discarded.
    cameraTargetRot_ = engine::EulerDegrees({pitch, 0.0f, 0.0f});
    if (smooth) {
        // A 0.02 s frame at rate 5 covers a tenth of the remaining turn; the clamp stops frames
        // over 0.2 s from overshooting.
        const float t = std::clamp(smoothTime * engine::Time::DeltaTime(), 0.0f, 1.0f);
        character.SetLocalRotation(glm::slerp(character.LocalRotation(), characterTargetRot_, t));
        camera.SetLocalRotation(glm::slerp(camera.LocalRotation(), cameraTargetRot_, t));
    } else {
        character.SetLocalRotation(characterTargetRot_);
        camera.SetLocalRotation(cameraTargetRot_);
    }
    UpdateCursorLock();
}

// Unlocking takes effect at once, while locking is picked up by the next UpdateCursorLock.
void MouseLook::SetCursorLock(bool value) {
    lockCursor = value;
    if (!lockCursor) cursorIsLocked_ = false;
}

// Asked for in every frame the player looks around with time running; the input layer frees the
// pointer anyway while a canvas shows buttons it must reach (panels, cinematics).
void MouseLook::UpdateCursorLock() {
    if (lockCursor) cursorIsLocked_ = true;
    if (cursorIsLocked_ && engine::Time::TimeScale() > 0.0f) engine::Input::RequestPointerCapture();
}

}  // namespace game

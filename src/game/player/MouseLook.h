#pragma once
// The look helper of FirstPersonController: turns the body about the world up axis from "Mouse X"
// and the camera about its local right axis from "Mouse Y", with the pitch clamped. Without
// smoothing every call starts from the current rotations, so a teleport or a scripted look-at is
// kept; with smoothing the targets are kept between calls (Init resets them).
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {
class Transform;
}

namespace game {

struct MouseLook {
    float XSensitivity = 2.0f;  // degrees of yaw per unit of "Mouse X"
    float YSensitivity = 2.0f;  // degrees of pitch per unit of "Mouse Y"
    bool clampVerticalRotation = true;
    float MinimumX = -90.0f;  // degrees of pitch, negative looks up
    float MaximumX = 90.0f;
    bool smooth = false;
    float smoothTime = 5.0f;  // 1/seconds, slerp rate when smoothing
    bool lockCursor = true;

    static void Describe(engine::Describer<MouseLook>& d);

    void Init(const engine::Transform& character, const engine::Transform& camera);
    void LookRotation(engine::Transform& character, engine::Transform& camera);
    void SetCursorLock(bool value);
    void UpdateCursorLock();
    bool CursorLocked() const { return cursorIsLocked_; }

private:
    engine::Quat characterTargetRot_{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Quat cameraTargetRot_{1.0f, 0.0f, 0.0f, 0.0f};
    bool cursorIsLocked_ = true;
};

}  // namespace game

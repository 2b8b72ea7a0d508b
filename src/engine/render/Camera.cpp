/*
 * Turns a camera's pose and lens fields into view and projection matrices, and world points into
 * viewport and screen points. The point functions chain: screen calls viewport, which multiplies
 * both matrices, and these read the lens through the Safe getters, so bad field values do not
 * reach the projection. Enabling and disabling a camera adds it to or takes it from the current
 * RenderSystem, which Main asks first.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Camera::Describe(Describer<Camera>& d) {
    d.Field("fieldOfView", &Camera::fieldOfView);
    d.Field("nearClip", &Camera::nearClip);
    d.Field("farClip", &Camera::farClip);
    d.Field("depth", &Camera::depth);
    d.Field("cullingMask", &Camera::cullingMask);
    d.Field("clearFlags", &Camera::clearFlags);
    d.Field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::Main() {
    if (RenderSystem* rs = RenderSystem::Current()) return rs->MainCamera();
    if (!World::HasCurrent()) return nullptr;
    // Without a render system: the same rule, by walking the world.
    Camera* first = nullptr;
    // A tagged camera ends the walk at once; an untagged one is kept only as the fallback.
    Camera* tagged = nullptr;
    World::Current().ForEachObject([&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return true;
        for (Camera* c : o.GetComponents<Camera>()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (!first) first = c;
            if (o.CompareTag("MainCamera")) {
                tagged = c;
                return false;
            }
        }
        return true;
    });
    return tagged ? tagged : first;
}

float Camera::SafeFieldOfView() const {
    // The finite test comes first because clamp would let NaN through.
    return std::clamp(std::isfinite(fieldOfView) ? fieldOfView : 60.0f, 1.0f, 179.0f);
}
float Camera::SafeNear() const {
    return std::isfinite(nearClip) && nearClip > 1e-4f ? nearClip : 0.01f;
}
// Keeps far beyond near, since the projection divides by their difference. With near 0.1, a far of
// 0.1 is replaced by 100.
float Camera::SafeFar() const {
    const float n = SafeNear();
    return std::isfinite(farClip) && farClip > n * 1.001f ? farClip : n * 1000.0f;
}

Mat4 Camera::ViewMatrix() const {
    // World to camera, then z flipped: our cameras look along +z, OpenGL's along -z.
    const Vec3 p = Transform().Position();
    const Quat q = Transform().Rotation();
    // The inverse of the pose: move by -p, then undo the rotation. The conjugate is the inverse
    // only for a unit quaternion. The object's scale plays no part.
    const Mat4 worldToCamera = glm::mat4_cast(glm::conjugate(q)) * glm::translate(Mat4(1.0f), -p);
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * worldToCamera;
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // Written as a negation so that NaN is caught as well.
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 16.0f / 9.0f;
    return glm::perspective(glm::radians(SafeFieldOfView()), aspect, SafeNear(), SafeFar());
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world, float aspect) const {
    const Vec4 clip = ProjectionMatrix(aspect) * ViewMatrix() * Vec4(world, 1.0f);
    // Depth along the view direction, not the straight distance to the point.
    const float distance = glm::dot(world - Transform().Position(), Transform().Forward());
    // A point in the camera's own plane has w near 0; the centre is returned rather than dividing
    // by it.
    if (std::abs(clip.w) < 1e-6f) return {0.5f, 0.5f, distance};
    const Vec3 ndc = Vec3(clip) / clip.w;
    // Behind the camera the projection mirrors x and y; callers tell the side by z.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, distance};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const {
    const float aspect = screenSize.y > 0 ? screenSize.x / screenSize.y : 16.0f / 9.0f;
    const Vec3 v = WorldToViewportPoint(world, aspect);
    return {v.x * screenSize.x, v.y * screenSize.y, v.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const PixelSize s = RenderSystem::ScreenSize();
    return WorldToScreenPoint(world, Vec2(static_cast<float>(s.width), static_cast<float>(s.height)));
}

void Camera::OnEnable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Track(this);
}
void Camera::OnDisable() {
    if (RenderSystem* rs = RenderSystem::Current()) rs->Untrack(this);
}

}  // namespace engine

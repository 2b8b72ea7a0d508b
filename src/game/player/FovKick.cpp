/*
 * Eases a camera's field of view up by FOVIncrease and back down again through two coroutines that
 * advance once per frame. Setup must come first: it supplies the camera and the resting value both
 * ramps are measured from, and without a camera both end at once.
 */
#include "game/player/FovKick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace game {

void FovKick::Describe(engine::Describer<FovKick>& d) {
    d.Field("FOVIncrease", &FovKick::FOVIncrease);
    d.Field("TimeToIncrease", &FovKick::TimeToIncrease);
    d.Field("TimeToDecrease", &FovKick::TimeToDecrease);
}

void FovKick::Setup(engine::Camera& camera) {
    camera_ = &camera;
    originalFov_ = camera.fieldOfView;
}

float FovKick::Curve(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    // Smooth step, flat at both ends: 0.25 gives 0.15625 and 0.5 gives 0.5.
    return t * t * (3.0f - 2.0f * t);
}

engine::Routine FovKick::FOVKickUp() {
    engine::Camera* cam = camera_.Get();
    if (!cam || FOVIncrease == 0.0f) co_return;
    float t = std::abs((cam->fieldOfView - originalFov_) / FOVIncrease);
    while (t < TimeToIncrease) {
        // Fetched again after each suspension, because the camera may have gone in the meantime.
        cam = camera_.Get();
        if (!cam) co_return;
        cam->fieldOfView = originalFov_ + Curve(t / TimeToIncrease) * FOVIncrease;
        t += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    }
}

engine::Routine FovKick::FOVKickDown() {
    engine::Camera* cam = camera_.Get();
    if (!cam || FOVIncrease == 0.0f) co_return;
    float t = std::abs((cam->fieldOfView - originalFov_) / FOVIncrease);
    while (t > 0.0f && TimeToDecrease > 0.0f) {
        cam = camera_.Get();
        if (!cam) co_return;
        cam->fieldOfView = originalFov_ + Curve(t / TimeToDecrease) * FOVIncrease;
        t -= engine::Time::DeltaTime();
        co_await engine::NextFrame();
    }
    // The loop stops short of the resting value, so it is set exactly here.
    if ((cam = camera_.Get())) cam->fieldOfView = originalFov_;
}

}  // namespace game

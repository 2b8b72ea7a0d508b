#pragma once
// The field-of-view kick of FirstPersonController: widens the main camera's view by FOVIncrease
// degrees when running starts and brings it back when it stops. The ramps are timed routines run by
// the controller (scaled time), eased with a smooth step; a kick that starts mid-way continues from
// the current field of view.
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
}

namespace game {

struct FovKick {
    float FOVIncrease = 3.0f;     // degrees added at full kick
    float TimeToIncrease = 1.0f;  // seconds, scaled time
    float TimeToDecrease = 1.0f;  // seconds, scaled time

    static void Describe(engine::Describer<FovKick>& d);

    void Setup(engine::Camera& camera);
    float OriginalFov() const { return originalFov_; }
    engine::Routine FOVKickUp();
    engine::Routine FOVKickDown();

private:
    float Curve(float t) const;
    engine::Ref<engine::Camera> camera_;
    float originalFov_ = 60.0f;
};

}  // namespace game

#pragma once
// The head bob of FirstPersonController: offsets the camera's local position along a sine cycle
// whose progress follows the distance walked. One cycle (two footsteps) takes 2 x interval units of
// "speed x time"; the vertical cycle runs VerticaltoHorizontalRatio times as fast as the sideways one.
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace game {

struct HeadBob {
    float HorizontalBobRange = 0.1f;  // world units
    float VerticalBobRange = 0.1f;    // world units
    float VerticaltoHorizontalRatio = 2.0f;

    static void Describe(engine::Describer<HeadBob>& d);

    // `originalPosition`: the camera's local position at rest; `interval`: the step interval.
    void Setup(const engine::Vec3& originalPosition, float interval);
    // Advances the cycle by speed x the current delta time and returns the camera's local position.
    engine::Vec3 DoHeadBob(float speed);

private:
    engine::Vec3 originalCameraPosition_{0.0f};
    float bobBaseInterval_ = 1.0f;
    float cyclePositionX_ = 0.0f;  // 0..2, one sine period
    float cyclePositionY_ = 0.0f;
};

}  // namespace game

/*
 * Turns walking speed into a camera position by moving two phases along one sine curve, one
 * sideways and one vertical. Setup stores the rest position and zeroes the phases, then each
 * DoHeadBob call reads the curve before advancing, so the first call returns the rest position.
 */
#include "game/player/HeadBob.h"

#include <cmath>

#include "engine/core/Time.h"

namespace game {

namespace {
constexpr float kCycle = 2.0f;  // length of the bob curve: sin(pi t) over t in 0..2
float Curve(float t) { return std::sin(t * 3.14159265f); }
// Keeps the remainder instead of restarting at 0, so the motion stays smooth: 2.3 becomes 0.3.
float Wrap(float t) { return t > kCycle ? std::fmod(t, kCycle) : t; }
}  // namespace

void HeadBob::Describe(engine::Describer<HeadBob>& d) {
    d.Field("HorizontalBobRange", &HeadBob::HorizontalBobRange);
    d.Field("VerticalBobRange", &HeadBob::VerticalBobRange);
    d.Field("VerticaltoHorizontalRatio", &HeadBob::VerticaltoHorizontalRatio);
}

void HeadBob::Setup(const engine::Vec3& originalPosition, float interval) {
    originalCameraPosition_ = originalPosition;
    bobBaseInterval_ = interval > 0.0f ? interval : 1.0f;
    cyclePositionX_ = cyclePositionY_ = 0.0f;
}

engine::Vec3 HeadBob::DoHeadBob(float speed) {
    const float x = originalCameraPosition_.x + Curve(cyclePositionX_) * HorizontalBobRange;
    const float y = originalCameraPosition_.y + Curve(cyclePositionY_) * VerticalBobRange;
    const float advance = speed * engine::Time::DeltaTime() / bobBaseInterval_;
    // A NaN or infinite step would stay in the phases for good, so it is dropped.
    if (std::isfinite(advance)) {
        cyclePositionX_ = Wrap(cyclePositionX_ + advance);
        cyclePositionY_ = Wrap(cyclePositionY_ + advance * VerticaltoHorizontalRatio);
    }
    return {x, y, originalCameraPosition_.z};
}

}  // namespace game

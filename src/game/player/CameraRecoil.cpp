/*
 * Turns shots into a springing rotation. AddRecoil pushes TargetRotation away from zero; OnFrame
 * pulls it back, moves CurrentRotation after it through Slerp and writes the result to the
 * transform, so a local rotation set elsewhere is overwritten. XRecoil, YRecoil and ZRecoil just
 * record the last kick.
 */
#include "game/player/CameraRecoil.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

namespace {
bool Finite(const engine::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void CameraRecoil::Describe(engine::Describer<CameraRecoil>& d) {
    d.Field("CurrentRotation", &CameraRecoil::CurrentRotation);
    d.Field("TargetRotation", &CameraRecoil::TargetRotation);
    d.Field("XRecoil", &CameraRecoil::XRecoil);
    d.Field("YRecoil", &CameraRecoil::YRecoil);
    d.Field("ZRecoil", &CameraRecoil::ZRecoil);
    d.Field("Snapiness", &CameraRecoil::Snapiness);
    d.Field("ReturnSpeed", &CameraRecoil::ReturnSpeed);
    d.Field("Strength", &CameraRecoil::Strength);
    // AddRecoil takes three kicks: called from code only (a bound call carries one argument).
}

engine::Vec3 CameraRecoil::Slerp(const engine::Vec3& a, const engine::Vec3& b, float t) {
    t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
    const float la = glm::length(a), lb = glm::length(b);
    // Written as !(la > 1e-6f) so that a NaN length is caught too; a zero vector has no direction
    // to turn from.
    if (!(la > 1e-6f) || !(lb > 1e-6f) || !std::isfinite(la) || !std::isfinite(lb)) return a + (b - a) * t;
    const engine::Vec3 da = a / la, db = b / lb;
    // Rounding can push the dot product slightly past 1, where acos gives NaN.
    const float cosAngle = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    const float length = la + (lb - la) * t;
    if (angle < 1e-4f) return (da + (db - da) * t) * length;  // same direction: nothing to turn
    engine::Vec3 axis = glm::cross(da, db);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: turn about any axis across them.
        axis = glm::cross(da, std::abs(da.x) < 0.9f ? engine::Vec3(1, 0, 0) : engine::Vec3(0, 1, 0));
    }
    axis = glm::normalize(axis);
    // From (2, 0, 0) to (0, 4, 0) at t 0.5 the direction turns 45 of 90 degrees and the length is
    // 3, giving about (2.12, 2.12, 0).
    const engine::Vec3 dir = glm::angleAxis(angle * t, axis) * da;
    return dir * length;
}

void CameraRecoil::AddRecoil(float X, float Y, float Z) {
    X *= Strength;
    Y *= Strength;
    Z *= Strength;
    XRecoil = X;
    YRecoil = Y;
    ZRecoil = Z;
    engine::Log::Info("Adding Recoil");
    if (!std::isfinite(X) || !std::isfinite(Y) || !std::isfinite(Z)) return;  // content error: no kick
    // The absolute values keep the ends of the random range in order when a kick is negative.
    const float y = std::abs(Y), z = std::abs(Z);
    TargetRotation.x += X;
    TargetRotation.y += engine::Random::Range(-y, y);
    TargetRotation.z += engine::Random::Range(-z, z);
}

void CameraRecoil::OnFrame() {
    // A non-finite value would otherwise stay in the sums for good, so it restarts from rest.
    if (!Finite(TargetRotation)) TargetRotation = engine::Vec3(0.0f);
    if (!Finite(CurrentRotation)) CurrentRotation = engine::Vec3(0.0f);
    const float back = std::clamp(ReturnSpeed * engine::Time::DeltaTime(), 0.0f, 1.0f);
    // With ReturnSpeed 2 and a 0.02 s frame back is 0.04, so a target of -5 degrees becomes -4.8.
    // The clamp lets a NaN through, hence the test.
    TargetRotation += (engine::Vec3(0.0f) - TargetRotation) * (std::isfinite(back) ? back : 0.0f);
    CurrentRotation = Slerp(CurrentRotation, TargetRotation, Snapiness * engine::Time::FixedDeltaTime());
    Transform().SetLocalRotation(engine::EulerDegrees(CurrentRotation));
}

}  // namespace game

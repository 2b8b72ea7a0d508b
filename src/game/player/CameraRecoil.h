#pragma once
// The kick of a shot: on an object between the player and its camera, it owns that object's local
// rotation. Every shot adds a fixed upward kick and a random sideways and roll kick to the target
// rotation; each frame the target returns towards rest at ReturnSpeed and the view follows the
// target at Snapiness, so the view jumps and springs back.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace game {

class CameraRecoil : public engine::Component {
public:
    engine::Vec3 CurrentRotation{0.0f};  // Euler degrees, the rotation the object shows
    engine::Vec3 TargetRotation{0.0f};   // Euler degrees, where the view is pulled to
    float XRecoil = 0.0f, YRecoil = 0.0f, ZRecoil = 0.0f;  // the last kick received, degrees
    float Snapiness = 6.0f;    // 1/seconds of physics steps: how fast the view follows the target
    float ReturnSpeed = 2.0f;  // 1/seconds: how fast the target returns to rest
    float Strength = 1.0f;     // kicks are scaled by this (0: the player switched camera shake off)

    static void Describe(engine::Describer<CameraRecoil>& d);
    void OnFrame() override;

    // X is the fixed kick about the right axis (negative looks up), Y and Z the reach of the random
    // kicks about the up and forward axes.
    void AddRecoil(float X, float Y, float Z);

    // Spherical interpolation of two vectors: the direction turns at a constant rate and the length
    // is interpolated linearly. With a zero (or non-finite) end it falls back to a straight line, so
    // it never yields NaN. t is clamped to [0, 1].
    static engine::Vec3 Slerp(const engine::Vec3& a, const engine::Vec3& b, float t);
};

}  // namespace game

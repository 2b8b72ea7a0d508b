#pragma once
// Vector math for the whole runtime: glm types under our own names. Y is up, +Z is forward and +X is
// right; positive yaw turns forward toward right (clockwise seen from above). Angles in content and
// in game code are degrees; Euler angles apply Z, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Color = glm::vec4;  // r, g, b, a in 0..1
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

Quat EulerDegrees(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 ToEulerDegrees(const Quat& q);
// Rotation that looks along forward with the given up; identity for a zero forward.
Quat LookRotation(const Vec3& forward, const Vec3& up = kUp);
// Unsigned angle between two directions, degrees 0..180; 0 when either is zero.
float AngleDegrees(const Vec3& a, const Vec3& b);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
float Clamp01(float v);
float Lerp(float a, float b, float t);
// Rotation from a toward b by at most maxDegrees.
Quat RotateTowards(const Quat& a, const Quat& b, float maxDegrees);
bool IsFinite(const Vec3& v);
bool IsFinite(const Quat& q);

}  // namespace engine

#pragma once
// A camera draws the layers in its culling mask from its object's pose. Cameras draw in ascending
// depth order into the same image; a camera that clears depth only draws over the ones before it
// (the weapon camera over the main camera). The main camera is the enabled camera on an active
// object tagged "MainCamera", else the first enabled camera of the scene.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/TrackedList.h"

namespace engine {

enum class ClearFlags { Color, DepthOnly, Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees, 1..179
    float nearClip = 0.1f;      // world units, > 0
    float farClip = 500.0f;     // world units, > nearClip
    float depth = 0.0f;         // drawing order: lower first
    int cullingMask = -1;       // one bit per layer 0..31; -1: every layer
    ClearFlags clearFlags = ClearFlags::Color;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    static void Describe(Describer<Camera>& d);

    // The main camera of the running world, or null.
    static Camera* Main();

    // Clamped copies of the fields above, safe for the matrices.
    float SafeFieldOfView() const;
    float SafeNear() const;
    float SafeFar() const;
    Mat4 ViewMatrix() const;
    // aspect = width / height of the image.
    Mat4 ProjectionMatrix(float aspect) const;
    bool DrawsLayer(int layer) const { return (static_cast<uint32_t>(cullingMask) >> (layer & 31)) & 1u; }

    // Screen point in pixels of a world point: x right, y up from the bottom-left corner, z the
    // distance in front of the camera (negative: behind it). Uses the render system's image size.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world, Vec2 screenSize) const;
    // Viewport point: x, y in 0..1 from the bottom-left, z as above.
    Vec3 WorldToViewportPoint(const Vec3& world, float aspect) const;

    void OnEnable() override;
    void OnDisable() override;
    TrackedSlot& RenderSlot() { return slot_; }  // the render system's bookkeeping

private:
    TrackedSlot slot_;
};

}  // namespace engine

NN_ENUM_NAMES(engine::ClearFlags, "Color", "DepthOnly", "Nothing");

#pragma once
// A light, directional (the sun; the default), a point light or a spot light (a cone along the
// object's forward direction: a flashlight, a street lamp). The renderer uses the brightest
// active directional light (with its shadow flag) and the point lights nearest the camera (up to
// eight per view); a point light reaches `range` world units. A directional light shines along its
// object's forward direction.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/render/TrackedList.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1;   // multiplier, >= 0
    float range = 10;      // point and spot lights: world units
    float spotAngle = 50;  // spot lights: the cone's full angle in degrees
    // Casts a shadow map when shadows are on: the directional light's, and the spot light nearest
    // the camera (the flashlight; not at the low quality level).
    bool shadows = false;

    static void Describe(Describer<Light>& d);
    void OnEnable() override;
    void OnDisable() override;
    TrackedSlot& RenderSlot() { return slot_; }  // the render system's bookkeeping

private:
    TrackedSlot slot_;
};

}  // namespace engine

NN_ENUM_NAMES(engine::LightType, "Directional", "Point", "Spot");

#pragma once
// What images and texts share: a colour (r, g, b, a in 0..1) and whether the pointer hits them.
// A raycast target under the pointer takes the click (and blocks what lies below it); the click
// then goes to the nearest Button or Slider on it or its ancestors.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class Graphic : public Component {
public:
    const Color& GetColor() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float Alpha() const { return color_.w; }
    void SetAlpha(float a) { color_.w = a; }
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    // "color", "raycastTarget"
    static void Describe(Describer<Graphic>& d);

protected:
    explicit Graphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget_;
};

}  // namespace engine

#pragma once
// Geometry of the canvas: each element's rect (RectLayout) turned by its transform's local scale and
// rotation about its pivot (rotations other than about z foreshorten it, as seen face on), as a quad
// in canvas units. The same walk serves drawing and hit testing: parents before children, later
// siblings after earlier ones, so later means on top. Inactive objects and their children are
// skipped; an object with its own Canvas starts a separate canvas and is skipped too.
#include <functional>
#include <optional>

#include "engine/core/Math.h"
#include "engine/ui/RectLayout.h"

namespace engine {

class Canvas;
class SceneObject;

struct UiQuad {
    Vec2 corners[4]{};  // top-left, top-right, bottom-right, bottom-left of the rect, canvas units
    // Inside or on the edge; a quad scaled or turned to nothing contains nothing.
    bool Contains(Vec2 p) const;
    float Area() const;
    // The point at fractions (u, v) of the rect: (0,0) top-left, (1,1) bottom-right.
    Vec2 At(Vec2 uv) const { return corners[0] + uv.x * (corners[1] - corners[0]) + uv.y * (corners[3] - corners[0]); }
};

struct UiElement {
    SceneObject* object = nullptr;
    UiRect rect;  // its layout rect before scale and rotation
    UiQuad quad;  // where it is on the canvas
};

class UiLayout {
public:
    // Every element of the canvas, the canvas object first (its rect is the whole canvas).
    static void ForEach(const Canvas& canvas, Vec2 screenPixels, const std::function<void(const UiElement&)>& visit);
    // The element's quad, from its canvas (nothing when it is not under a canvas).
    static std::optional<UiQuad> QuadOf(const SceneObject& element, Vec2 screenPixels);
    // The topmost enabled raycast-target graphic under a point in canvas units, or null.
    static SceneObject* HitTest(const Canvas& canvas, Vec2 canvasPoint, Vec2 screenPixels);
};

}  // namespace engine

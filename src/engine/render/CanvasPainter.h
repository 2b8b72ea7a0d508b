#pragma once
// Paints the live canvases into a UiDrawList, in the canvas layer's drawing order and with its
// layout (UiLayout), so what is drawn is exactly what the pointer and the scripts click:
//   Image   its sprite (magenta when missing) tinted by its colour, filled horizontally, vertically
//           or radially by its fill amount from its fill origin
//   Text    its text in its rect, aligned, at its font size scaled with the canvas
//   Button  tints its object's graphic by state: disabled (not interactable), pressed, hovered
//   Slider  a track over its rect, the filled part up to its value and a handle
// Screen size: the input layer's (the window's points) when there is one, else the renderer's.
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class CanvasPainter {
public:
    void Paint(UiDrawList& out, PixelSize rendererSize, SpriteLibrary& sprites);

    // Button tints, multiplied into the graphic's colour.
    static constexpr Color kHovered{0.96f, 0.96f, 0.96f, 1.0f};
    static constexpr Color kPressed{0.78f, 0.78f, 0.78f, 1.0f};
    static constexpr Color kDisabled{0.78f, 0.78f, 0.78f, 0.5f};
};

}  // namespace engine

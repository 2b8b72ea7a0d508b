#pragma once
// The canvas as the renderer draws it: textured triangles and text boxes in screen pixels (the
// pointer's coordinates: origin at the top-left corner, y down), in drawing order. Built without any GPU, so
// it can be tested and measured headless; the OpenGL renderer turns it into Dear ImGui draw-list calls.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct UiVertex {
    Vec2 position{0.0f};  // window pixels
    Vec2 uv{0.0f};
    uint32_t color = 0xffffffffu;  // RGBA packed as ImGui does: r in the low byte
};

enum class UiTextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct UiText {
    Vec2 min{0.0f}, max{0.0f};  // box, window pixels
    float fontSize = 14;        // pixels
    uint32_t color = 0xffffffffu;
    UiTextAlign align = UiTextAlign::UpperLeft;
    bool wrap = true;
    std::string text;
};

struct UiDrawCommand {
    enum class Kind { Triangles, Text } kind = Kind::Triangles;
    uint32_t texture = 0;  // SpriteLibrary id; 0: plain white
    uint32_t first = 0;    // Triangles: first vertex; Text: index in texts
    uint32_t count = 0;    // Triangles: vertex count (a multiple of 3)
};

class UiDrawList {
public:
    void Clear() {
        screenSize = Vec2(0.0f);
        vertices.clear();
        commands.clear();
        texts.clear();
    }
    // An axis-aligned quad (min top-left, max bottom-right) with its texture rectangle.
    void AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, uint32_t color, uint32_t texture);
    // A convex polygon as a fan around its first point; uvs per point.
    void AddFan(const Vec2* points, const Vec2* uvs, size_t count, uint32_t color, uint32_t texture);
    void AddText(UiText text);

    static uint32_t PackColor(const Color& c);

    Vec2 screenSize{0.0f};  // the screen the positions are for; the renderer scales to its window
    std::vector<UiVertex> vertices;
    std::vector<UiDrawCommand> commands;
    std::vector<UiText> texts;

private:
    UiDrawCommand& TrianglesFor(uint32_t texture);
};

}  // namespace engine

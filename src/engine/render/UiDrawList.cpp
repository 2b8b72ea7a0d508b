/*
 * Collects the canvas as flat vertex and text arrays plus a command list that refers to them by
 * index. Quads and fans become triangles, batched by texture through TrianglesFor. The order of
 * commands is the drawing order, so a batch is extended only while it is the last command.
 */
#include "engine/render/UiDrawList.h"

#include <algorithm>

namespace engine {

uint32_t UiDrawList::PackColor(const Color& c) {
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.x) | (byte(c.y) << 8) | (byte(c.z) << 16) | (byte(c.w) << 24);
}

// The reference points into `commands`, so use it before another command is pushed.
UiDrawCommand& UiDrawList::TrianglesFor(uint32_t texture) {
    // Consecutive triangles with the same texture share one command (one draw call).
    if (commands.empty() || commands.back().kind != UiDrawCommand::Kind::Triangles ||
        commands.back().texture != texture) {
        UiDrawCommand c;
        c.texture = texture;
        c.first = static_cast<uint32_t>(vertices.size());
        commands.push_back(c);
    }
    return commands.back();
}

void UiDrawList::AddQuad(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, uint32_t color, uint32_t texture) {
    // Tested before TrianglesFor, so a skipped quad leaves no empty command behind.
    if (max.x <= min.x || max.y <= min.y || (color >> 24) == 0) return;
    UiDrawCommand& c = TrianglesFor(texture);
    const UiVertex a{min, uvMin, color}, b{{max.x, min.y}, {uvMax.x, uvMin.y}, color}, d{max, uvMax, color},
        e{{min.x, max.y}, {uvMin.x, uvMax.y}, color};
    // Two triangles share the diagonal a-d; b is the top-right corner and e the bottom-left.
    vertices.insert(vertices.end(), {a, b, d, a, d, e});
    c.count += 6;
}

void UiDrawList::AddFan(const Vec2* points, const Vec2* uvs, size_t count, uint32_t color, uint32_t texture) {
    if (count < 3 || (color >> 24) == 0) return;
    UiDrawCommand& c = TrianglesFor(texture);
    // Five points give three triangles, nine vertices.
    for (size_t i = 1; i + 1 < count; ++i) {
        vertices.push_back({points[0], uvs[0], color});
        vertices.push_back({points[i], uvs[i], color});
        vertices.push_back({points[i + 1], uvs[i + 1], color});
        c.count += 3;
    }
}

void UiDrawList::AddText(UiText text) {
    if (text.text.empty() || (text.color >> 24) == 0) return;
    UiDrawCommand c;
    c.kind = UiDrawCommand::Kind::Text;
    c.first = static_cast<uint32_t>(texts.size());
    c.count = 1;
    texts.push_back(std::move(text));
    // A text command ends the current batch, so triangles added later are drawn over the text.
    commands.push_back(c);
}

}  // namespace engine

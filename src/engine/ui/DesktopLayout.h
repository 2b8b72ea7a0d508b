#pragma once
// Another place and size for an element while no finger has touched the screen: a tile laid out for
// thumbs becomes a compact key tile on a desktop (where the pointer is captured in play and the tile
// answers its key). The RectLayout on the object takes these values without touch and the content's
// own values once touch is seen. Applied when enabled and every frame (a comparison when nothing
// changed).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class DesktopLayout : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 size{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f};

    void OnCreate() override;
    void OnEnable() override { Apply(); }
    void OnFrame() override { Apply(); }
    void Apply();

    // "anchorMin", "anchorMax", "anchoredPosition", "size", "pivot"
    static void Describe(Describer<DesktopLayout>& d);

private:
    struct Rect {
        Vec2 anchorMin, anchorMax, anchoredPosition, size, pivot;
    };
    Rect touch_{};  // the content's layout
    bool haveTouch_ = false;
};

}  // namespace engine

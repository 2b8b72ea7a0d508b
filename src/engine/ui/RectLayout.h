#pragma once
// Where an element sits inside its parent's rect (canvas units, y down, like everything on a
// canvas). Anchors are fractions of the parent's rect, (0,0) its top-left and (1,1) its bottom-right;
// with both anchors equal, `size` is the element's size; with anchors apart, the element spans them
// and `size` is added to that span (negative shrinks it). The pivot, a fraction of the element's own
// rect, is the point placed at the anchor point plus `anchoredPosition`, and the point the object's
// local scale and rotation act about. The transform's local position is not used on a canvas.
// An object of a canvas without a RectLayout fills its parent's rect.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

struct UiRect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

class RectLayout : public Component {
public:
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    Vec2 Pivot() const { return pivot_; }
    void SetPivot(Vec2 p) { pivot_ = p; }
    Vec2 AnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vec2 p) { anchoredPosition_ = p; }
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 s) { size_ = s; }

    // This element's rect for a parent rect (both in the parent's layout space, before scale and
    // rotation).
    UiRect Compute(const UiRect& parent) const;
    Vec2 PivotPoint(const UiRect& own) const { return own.min + pivot_ * own.Size(); }

    // "anchorMin", "anchorMax", "pivot", "anchoredPosition", "size"
    static void Describe(Describer<RectLayout>& d);

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0.0f};
    Vec2 size_{100.0f, 100.0f};
};

}  // namespace engine

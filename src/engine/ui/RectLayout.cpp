/*
 * Resolves anchors, size, pivot and offset into a rect within the parent.
 */
#include "engine/ui/RectLayout.h"

namespace engine {

UiRect RectLayout::Compute(const UiRect& parent) const {
    const Vec2 lo = parent.min + anchorMin_ * parent.Size();
    const Vec2 hi = parent.min + anchorMax_ * parent.Size();
    const Vec2 size = (hi - lo) + size_;
    // In a parent 200 wide starting at 0, with anchors and pivot 0.5, size 100 and no offset, this
    // is 100 and the rect runs from 50 to 150.
    const Vec2 pivotAt = lo + pivot_ * (hi - lo) + anchoredPosition_;
    UiRect r;
    r.min = pivotAt - pivot_ * size;
    r.max = r.min + size;
    return r;
}

void RectLayout::Describe(Describer<RectLayout>& d) {
    d.Field("anchorMin", &RectLayout::anchorMin_);
    d.Field("anchorMax", &RectLayout::anchorMax_);
    d.Field("pivot", &RectLayout::pivot_);
    d.Field("anchoredPosition", &RectLayout::anchoredPosition_);
    d.Field("size", &RectLayout::size_);
}

}  // namespace engine

/*
 * Switches the object's RectLayout between two sets of values, depending on whether touch has been
 * seen. OnCreate has to capture the content's values before the first Apply overwrites them.
 */
#include "engine/ui/DesktopLayout.h"

#include "engine/input/Input.h"
#include "engine/ui/RectLayout.h"

namespace engine {

void DesktopLayout::Describe(Describer<DesktopLayout>& d) {
    d.Field("anchorMin", &DesktopLayout::anchorMin);
    d.Field("anchorMax", &DesktopLayout::anchorMax);
    d.Field("anchoredPosition", &DesktopLayout::anchoredPosition);
    d.Field("size", &DesktopLayout::size);
    d.Field("pivot", &DesktopLayout::pivot);
}

void DesktopLayout::OnCreate() {
    // Without a RectLayout here haveTouch_ stays false, and Apply leaves one added later alone.
    if (const RectLayout* r = GetComponent<RectLayout>()) {
        touch_ = {r->AnchorMin(), r->AnchorMax(), r->AnchoredPosition(), r->Size(), r->Pivot()};
        haveTouch_ = true;
    }
}

void DesktopLayout::Apply() {
    RectLayout* r = GetComponent<RectLayout>();
    if (!r || !haveTouch_) return;
    // The conditional yields a temporary, a copy of touch_ in the touch case, which the const
    // reference keeps alive until the function ends.
    const Rect& want = Input::TouchSeen() ? touch_ : Rect{anchorMin, anchorMax, anchoredPosition, size, pivot};
    if (r->AnchorMin() != want.anchorMin || r->AnchorMax() != want.anchorMax) r->SetAnchors(want.anchorMin, want.anchorMax);
    if (r->AnchoredPosition() != want.anchoredPosition) r->SetAnchoredPosition(want.anchoredPosition);
    if (r->Size() != want.size) r->SetSize(want.size);
    if (r->Pivot() != want.pivot) r->SetPivot(want.pivot);
}

}  // namespace engine

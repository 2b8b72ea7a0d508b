/*
 * Limits the stored fill amount on reading and turns it into the part of the rect to draw.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

// NaN fails the comparison and so takes the 0 branch.
float Image::FillAmount() const { return fillAmount_ >= 0.0f ? std::min(fillAmount_, 1.0f) : 0.0f; }

void Image::FilledPart(Vec2& min, Vec2& max) const {
    min = Vec2(0.0f);
    max = Vec2(1.0f);
    const float f = FillAmount();
    if (fillMethod_ == FillMethod::Horizontal) {
        // A fill of 0.25 from the right covers x from 0.75 to 1.
        if (fillOrigin_ == FillOrigin::Right) min.x = 1.0f - f;
        else max.x = f;
    } else if (fillMethod_ == FillMethod::Vertical) {
        // Any origin but Top fills from the bottom, the default Left included.
        if (fillOrigin_ == FillOrigin::Top) max.y = f;
        else min.y = 1.0f - f;
    }
}

void Image::Describe(Describer<Image>& d) {
    d.Inherit<Graphic>();
    d.Field("sprite", &Image::sprite_);
    d.Field("overrideSprite", &Image::overrideSprite_);
    d.Field("fillMethod", &Image::fillMethod_);
    d.Field("fillOrigin", &Image::fillOrigin_);
    d.Field("fillClockwise", &Image::fillClockwise_);
    d.Field("fillAmount", &Image::fillAmount_);
}

}  // namespace engine

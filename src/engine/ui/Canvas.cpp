/*
 * Registers the canvas with the UI system while it is enabled, and works out its scale from the
 * window size.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiSystem.h"

namespace engine {

float Canvas::ScaleFactor(Vec2 screen) const {
    const Vec2 ref = referenceResolution_;
    // Negated as a whole so that NaN sizes also give 1.
    if (!(ref.x > 0.0f && ref.y > 0.0f && screen.x > 0.0f && screen.y > 0.0f)) return 1.0f;
    const float m = std::isfinite(match_) ? std::clamp(match_, 0.0f, 1.0f) : 0.5f;
    // Blending the logarithms gives a geometric mean: width ratio 2 and height ratio 1 at m = 0.5
    // give about 1.41, not 1.5.
    const float s = std::exp2(std::lerp(std::log2(screen.x / ref.x), std::log2(screen.y / ref.y), m));
    return std::isfinite(s) && s > 0.0f ? s : 1.0f;
}

void Canvas::OnEnable() {
    if (UiSystem* ui = UiSystem::Current()) ui->AddCanvas(*this);
}
void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Current()) ui->RemoveCanvas(*this);
}

void Canvas::Describe(Describer<Canvas>& d) {
    d.Field("referenceResolution", &Canvas::referenceResolution_);
    d.Field("sortOrder", &Canvas::sortOrder_);
    d.Field("matchWidthOrHeight", &Canvas::match_);
    d.Field("freesPointer", &Canvas::freesPointer_);
}

}  // namespace engine

/*
 * Builds each tween from a getter, a setter and an end value, and passes the graphic along as the
 * tween's target. The lambdas hold a plain pointer to that same object, so they depend on the
 * tween stopping when its target dies.
 */
#include "engine/ui/UiTweens.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {

Tween UiTweens::FillAmount(Image& image, float to, float duration) {
    Image* img = &image;  // only used while the tween's target lives
    return Tweens::FloatTo(
        image, [img] { return img->FillAmount(); }, [img](float v) { img->SetFillAmount(v); }, to, duration);
}

Tween UiTweens::Tint(Graphic& graphic, const Color& to, float duration) {
    Graphic* g = &graphic;
    return Tweens::ColorTo(
        graphic, [g] { return g->GetColor(); }, [g](const Color& c) { g->SetColor(c); }, to, duration);
}

Tween UiTweens::Fade(Graphic& graphic, float toAlpha, float duration) {
    Graphic* g = &graphic;
    return Tweens::FloatTo(graphic, [g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, toAlpha, duration);
}

}  // namespace engine

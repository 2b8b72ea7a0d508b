#pragma once
// Tweens of canvas graphics, over the generic value tween (same clock, easing and chaining rules as
// every tween, Tween.h). Each dies with its image or text.
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Graphic;
class Image;

class UiTweens {
public:
    static Tween FillAmount(Image& image, float to, float duration);
    // Colour including alpha.
    static Tween Tint(Graphic& graphic, const Color& to, float duration);
    // Alpha only; the colour stays free for other tweens.
    static Tween Fade(Graphic& graphic, float toAlpha, float duration);
};

}  // namespace engine

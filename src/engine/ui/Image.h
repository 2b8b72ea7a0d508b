#pragma once
// A sprite drawn over the element's rect, tinted by its colour, optionally only partly filled (bars,
// radial timers). Sprites are named; the render layer looks them up. Raycast target by default.
#include <cstdint>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };
// Where the fill starts: Left/Right for horizontal, Top/Bottom for vertical, and for radial fills the
// direction of the start edge from the centre.
enum class FillOrigin : uint8_t { Left, Right, Top, Bottom };

class Image : public Graphic {
public:
    Image() : Graphic(true) {}

    const std::string& Sprite() const { return sprite_; }
    void SetSprite(std::string name) { sprite_ = std::move(name); }
    // Drawn instead of the sprite while not empty.
    const std::string& OverrideSprite() const { return overrideSprite_; }
    void SetOverrideSprite(std::string name) { overrideSprite_ = std::move(name); }
    const std::string& ActiveSprite() const { return overrideSprite_.empty() ? sprite_ : overrideSprite_; }

    // 0..1 (content or scripts may store anything; it reads clamped, NaN as 0).
    float FillAmount() const;
    void SetFillAmount(float amount) { fillAmount_ = amount; }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    FillOrigin GetFillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(FillOrigin o) { fillOrigin_ = o; }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool cw) { fillClockwise_ = cw; }

    // The filled part of the rect for horizontal and vertical fills, as fractions of the rect
    // (0,0 top-left .. 1,1 bottom-right); the whole rect otherwise (radial fills are drawn as a fan).
    void FilledPart(Vec2& min, Vec2& max) const;

    // "sprite", "overrideSprite", "fillMethod", "fillOrigin", "fillClockwise", "fillAmount", and
    // "color", "raycastTarget"
    static void Describe(Describer<Image>& d);

private:
    std::string sprite_;
    std::string overrideSprite_;
    FillMethod fillMethod_ = FillMethod::None;
    FillOrigin fillOrigin_ = FillOrigin::Left;
    bool fillClockwise_ = true;
    float fillAmount_ = 1.0f;
};

}  // namespace engine

NN_ENUM_NAMES(engine::FillMethod, "None", "Horizontal", "Vertical", "Radial360");
NN_ENUM_NAMES(engine::FillOrigin, "Left", "Right", "Top", "Bottom");

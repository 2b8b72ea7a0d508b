/*
 * Rebuilds the draw list from the active canvases. Paint fixes the screen size, gathers the
 * canvases in order, finds the hovered button, and then walks each canvas's elements, handing
 * images, sliders and texts to their helpers through a PaintContext. The helpers map fractions of
 * an element's quad to screen pixels and add fans or texts, so the order of calls decides what
 * lies on top. Nothing is kept between calls.
 */
#include "engine/render/CanvasPainter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Made anew for each canvas, as the scale differs between them; the hovered button and the held
// state are shared by all.
struct PaintContext {
    UiDrawList& out;
    SpriteLibrary& sprites;
    float scale;      // screen pixels per canvas unit
    Button* hovered;  // the button under the pointer
    bool pointerHeld;
};

Vec2 ToScreen(const UiQuad& q, Vec2 uv, float scale) {
    return q.At(uv) * scale;
}

// The radial fill as a fan in the rect's own fractions: from the centre, the boundary points from
// the start edge round by `amount` of a turn, with every corner passed on the way.
size_t RadialFan(float amount, FillOrigin origin, bool clockwise, std::array<Vec2, 80>& uv) {
    // Angles on screen (y down): 0 points right, +90 degrees points down, so clockwise is increasing.
    const float start = origin == FillOrigin::Right    ? 0.0f
                        : origin == FillOrigin::Bottom ? kPi / 2
                        : origin == FillOrigin::Left   ? kPi
                                                       : -kPi / 2;
    // A quarter fill from the top, clockwise, runs from -90 degrees to 0 and covers the upper
    // right quarter.
    const float sweep = 2 * kPi * amount * (clockwise ? 1.0f : -1.0f);
    // Stretches the direction until its larger component is 0.5, which lands on the unit square's
    // edge. At 45 degrees d is about (0.707, 0.707), t is 0.707 and the point is the corner (1,
    // 1).
    auto boundary = [](float a) {
        const Vec2 d(std::cos(a), std::sin(a));
        const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
        return Vec2(0.5f) + d * t;
    };
    size_t n = 0;
    uv[n++] = Vec2(0.5f);
    constexpr int kSteps = 64;
    for (int i = 0; i <= kSteps; ++i) {
        const float a0 = start + sweep * static_cast<float>(i) / kSteps;
        uv[n++] = boundary(a0);
        if (i == kSteps) break;
        // A corner between this step and the next is added so the fill keeps the rect's shape.
        const float a1 = start + sweep * static_cast<float>(i + 1) / kSteps;
        for (float corner : {kPi / 4, 3 * kPi / 4, 5 * kPi / 4, 7 * kPi / 4}) {
            // The sweep can leave 0..360 degrees, so each corner is tried in neighbouring turns
            // too: with k = -1 the one at 315 becomes -45.
            for (float k = -2; k <= 2; ++k) {
                const float c = corner + k * 2 * kPi;
                // The product is negative only when the corner lies strictly between the two
                // steps, so one that falls exactly on a step is not added twice. Centre, 65 steps
                // and at most four corners need 70 of the 80 places.
                if ((c - a0) * (c - a1) < 0 && n < uv.size() - 2) uv[n++] = boundary(c);
            }
        }
        if (n >= uv.size() - 2) break;
    }
    return n;
}

// Only a button on the same object counts; a label on a child object keeps its own colour. The
// tint multiplies, so white leaves the colour unchanged.
Color Tint(const Color& c, const SceneObject& o, const PaintContext& ctx) {
    const Button* b = o.GetComponent<Button>();
    if (!b || !b->IsActiveAndEnabled()) return c;
    const Color& t = !b->Interactable() ? CanvasPainter::kDisabled
                     : ctx.hovered == b
                         ? (ctx.pointerHeld ? CanvasPainter::kPressed : CanvasPainter::kHovered)
                         : Color(1.0f);
    return c * t;
}

void PaintImage(const Image& img, const UiElement& e, PaintContext& ctx) {
    const Color colour = Tint(img.GetColor(), *e.object, ctx);
    const uint32_t packed = UiDrawList::PackColor(colour);
    // Fully transparent images stop here, before their sprite is resolved.
    if ((packed >> 24) == 0) return;
    const uint32_t tex = ctx.sprites.Resolve(img.ActiveSprite(), e.object->Path());
    const float amount = img.FillAmount();
    if (img.GetFillMethod() == FillMethod::Radial360) {
        if (amount <= 0) return;
        std::array<Vec2, 80> uv{};
        // A full radial fill needs no fan and falls through to the plain quad below.
        const size_t n = amount >= 1 ? 0 : RadialFan(amount, img.GetFillOrigin(), img.FillClockwise(), uv);
        if (amount < 1) {
            std::array<Vec2, 80> pts{};
            for (size_t i = 0; i < n; ++i) pts[i] = ToScreen(e.quad, uv[i], ctx.scale);
            ctx.out.AddFan(pts.data(), uv.data(), n, packed, tex);
            return;
        }
    }
    Vec2 min, max;
    img.FilledPart(min, max);
    if (max.x <= min.x || max.y <= min.y) return;
    // The same fractions serve as place in the quad and as texture coordinates, so a partial fill
    // crops the picture instead of squeezing it.
    const Vec2 uv[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
    const Vec2 pts[4] = {ToScreen(e.quad, uv[0], ctx.scale), ToScreen(e.quad, uv[1], ctx.scale),
                         ToScreen(e.quad, uv[2], ctx.scale), ToScreen(e.quad, uv[3], ctx.scale)};
    ctx.out.AddFan(pts, uv, 4, packed, tex);
}

void PaintText(const Text& text, const UiElement& e, PaintContext& ctx) {
    if (text.GetText().empty()) return;
    UiText t;
    // Texts are not turned: they sit in the bounding box of their quad.
    Vec2 lo = e.quad.corners[0], hi = e.quad.corners[0];
    for (const Vec2& c : e.quad.corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    t.min = lo * ctx.scale;
    t.max = hi * ctx.scale;
    const float rectHeight = e.rect.Size().y;
    // Compares the drawn height with the layout height to find the element's own scale. A rect 40
    // high drawn 60 high gives 1.5, so font size 20 at canvas scale 2 becomes 60. A rect without
    // height counts as 1.
    const float quadHeight = glm::length(e.quad.corners[3] - e.quad.corners[0]);
    const float elementScale = rectHeight > 1e-4f ? quadHeight / rectHeight : 1.0f;
    t.fontSize = std::clamp(text.FontSize() * ctx.scale * elementScale, 1.0f, 512.0f);
    // Infinity was clamped above, but NaN passes through clamp and is stopped here.
    if (!std::isfinite(t.fontSize)) return;
    t.color = UiDrawList::PackColor(Tint(text.GetColor(), *e.object, ctx));
    // The cast relies on both alignment enums listing their nine values in the same order.
    t.align = static_cast<UiTextAlign>(std::clamp(static_cast<int>(text.Alignment()), 0, 8));
    t.text = text.GetText();
    ctx.out.AddText(std::move(t));
}

void PaintSlider(const Slider& s, const UiElement& e, PaintContext& ctx) {
    // A slider that cannot be used is drawn at half opacity, all bands alike.
    const float alpha = s.Interactable() ? 1.0f : 0.5f;
    const float v = std::clamp(s.NormalizedValue(), 0.0f, 1.0f);
    auto band = [&](Vec2 uvMin, Vec2 uvMax, const Color& c) {
        const Vec2 uv[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
        Vec2 pts[4];
        for (int i = 0; i < 4; ++i) pts[i] = ToScreen(e.quad, uv[i], ctx.scale);
        ctx.out.AddFan(pts, uv, 4, UiDrawList::PackColor(Color(Vec3(c), c.w * alpha)), SpriteLibrary::kWhite);
    };
    band({0, 0.35f}, {1, 0.65f}, {0.15f, 0.15f, 0.15f, 0.8f});             // track
    if (v > 0) band({0, 0.35f}, {v, 0.65f}, {0.85f, 0.85f, 0.85f, 1.0f});  // filled part
    // The handle: as wide as the slider is tall, centred on the value.
    const float width = e.rect.Size().x > 1e-4f ? e.rect.Size().y / e.rect.Size().x : 0.05f;
    // At either end half the handle reaches past the track, since band does not clamp fractions
    // below 0 or above 1.
    band({v - width * 0.25f, 0.1f}, {v + width * 0.25f, 0.9f}, {1, 1, 1, 1});
}
}  // namespace

void CanvasPainter::Paint(UiDrawList& out, PixelSize rendererSize, SpriteLibrary& sprites) {
    // Anything to be drawn over the canvases, such as the ad overlay, must be added after this
    // call or it is wiped.
    out.Clear();
    // With input present its screen size is used, so layout and pointer position share one space.
    const Vec2 screen = InputSystem::Current() ? Input::ScreenSize()
                                               : Vec2(static_cast<float>(rendererSize.width),
                                                      static_cast<float>(rendererSize.height));
    out.screenSize = screen;
    std::vector<Canvas*> canvases;
    Button* hovered = nullptr;
    if (const UiSystem* ui = UiSystem::Current()) {
        canvases = ui->Canvases();
        if (InputSystem::Current())
            hovered = ui->HitTest(Input::PointerPosition()).button;  // no pointer without input
    } else if (World::HasCurrent()) {
        for (Canvas* c : World::Current().FindObjectsOfType<Canvas>())
            if (c->IsActiveAndEnabled()) canvases.push_back(c);
        // Stable, so canvases with equal sort order keep the order in which they were found.
        std::stable_sort(canvases.begin(), canvases.end(),
                         [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    }
    for (Canvas* canvas : canvases) {
        PaintContext ctx{out, sprites, canvas->ScaleFactor(screen), hovered, Input::PointerHeld()};
        UiLayout::ForEach(*canvas, screen, [&](const UiElement& e) {
            const SceneObject& o = *e.object;
            if (const Image* img = o.GetComponent<Image>(); img && img->IsActiveAndEnabled())
                PaintImage(*img, e, ctx);
            // On one object the slider goes over the image and the text over both.
            if (const Slider* s = o.GetComponent<Slider>(); s && s->IsActiveAndEnabled())
                PaintSlider(*s, e, ctx);
            if (const Text* t = o.GetComponent<Text>(); t && t->IsActiveAndEnabled()) PaintText(*t, e, ctx);
        });
    }
}

}  // namespace engine

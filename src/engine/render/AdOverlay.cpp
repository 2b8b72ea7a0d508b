/*
 * Draws ads over the game and decides when they take the pointer. Input passes the left mouse
 * button to HandlePointer, which may close the ad, and then claims either all input or just the
 * pointer. Paint reads the same AdsSystem and queues quads and texts in a UiDrawList. Both get
 * their rectangles from the same layout functions, so what is drawn and what reacts agree as long
 * as both are given the same screen size. The only state held here is the pointer to the current
 * overlay.
 */
#include "engine/render/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/ads/AdsSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {
AdOverlay* gCurrent = nullptr;

// Red sits in the lowest byte and alpha in the highest: Rgba(255, 0, 0) is 0xff0000ff. Channels
// are not masked, so each must stay within 0..255.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

// The interface was laid out for 720 lines; banners keep their size relative to the screen.
float Scale(Vec2 screen) { return std::max(0.5f, screen.y / 720.0f); }

const char* KindName(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial: return "Advertisement";
        case AdKind::Rewarded: return "Rewarded video";
        case AdKind::AppOpen: return "Welcome back";
        case AdKind::Placement: return "Advertisement";
    }
    // Reached only by a value outside the enum.
    return "Advertisement";
}

void Box(UiDrawList& out, UiRect r, uint32_t color) { out.AddQuad(r.min, r.max, Vec2(0.0f), Vec2(1.0f), color, 0); }

void Label(UiDrawList& out, UiRect r, float size, uint32_t color, UiTextAlign align, std::string text) {
    UiText t;
    t.min = r.min;
    t.max = r.max;
    t.fontSize = size;
    t.color = color;
    t.align = align;
    t.wrap = false;
    t.text = std::move(text);
    out.AddText(std::move(t));
}
}  // namespace

AdOverlay::AdOverlay() { gCurrent = this; }
AdOverlay::~AdOverlay() {
    // If a newer overlay has taken over gCurrent, destroying the older one must leave it in place.
    if (gCurrent == this) gCurrent = nullptr;
}
AdOverlay* AdOverlay::Current() { return gCurrent; }

// Both sides are bounded by width and height, so the card fits wide and tall screens. At 1280x720,
// w is min(793.6, 792) = 792 and h is min(446.4, 491.04) = 446.4, centred from (244, 136.8) to
// (1036, 583.2).
UiRect AdOverlay::CardRect(Vec2 screen) {
    const float w = std::min(screen.x * 0.62f, screen.y * 1.1f);
    const float h = std::min(screen.y * 0.62f, w * 0.62f);
    const Vec2 c = screen * 0.5f;
    return {c - Vec2(w, h) * 0.5f, c + Vec2(w, h) * 0.5f};
}

// Hangs from the card's top right corner, 14 scaled pixels in. At 1280x720 it runs from (902,
// 150.8) to (1022, 194.8).
UiRect AdOverlay::CloseRect(Vec2 screen) {
    const UiRect card = CardRect(screen);
    const float s = Scale(screen);
    const Vec2 size(120.0f * s, 44.0f * s);
    const Vec2 max(card.max.x - 14.0f * s, card.min.y + 14.0f * s + size.y);
    return {Vec2(max.x - size.x, max.y - size.y), max};
}

UiRect AdOverlay::BannerRect(const BannerState& banner, Vec2 screen) {
    const BannerDimensions d = DimensionsOf(banner.size);
    const float s = Scale(screen);
    const Vec2 size(static_cast<float>(d.width) * s, static_cast<float>(d.height) * s);
    // These are positions for the banner's top left corner, so its size is already taken off. A
    // 320x50 banner at 1920x1080 has scale 1.5 and becomes 480x75, with middle 720 and bottom
    // 1005.
    const float left = 0.0f, right = screen.x - size.x, middle = (screen.x - size.x) * 0.5f;
    const float top = 0.0f, bottom = screen.y - size.y, centre = (screen.y - size.y) * 0.5f;
    Vec2 at(middle, bottom);
    switch (banner.position) {
        case BannerPosition::Top: at = {middle, top}; break;
        case BannerPosition::Bottom: at = {middle, bottom}; break;
        case BannerPosition::TopLeft: at = {left, top}; break;
        case BannerPosition::TopRight: at = {right, top}; break;
        case BannerPosition::BottomLeft: at = {left, bottom}; break;
        case BannerPosition::BottomRight: at = {right, bottom}; break;
        case BannerPosition::Center: at = {middle, centre}; break;
    }
    return {at, at + size};
}

bool AdOverlay::HandlePointer(AdsSystem& ads, Vec2 screen, Vec2 pointer, bool down, bool held, bool up) {
    if (ads.IsAdShowing()) {
        // The ad covers the whole screen: nothing under it may be pressed.
        if (up && CloseRect(screen).Contains(pointer)) ads.Close();
        // Still true after Close, so the release that closed the ad is not passed on to a button
        // under it. Mere hovering returns false.
        return down || held || up;
    }
    // Banners only swallow the pointer here; pressing one starts nothing.
    for (const BannerState& b : ads.Banners()) {
        if (b.loaded && b.visible && BannerRect(b, screen).Contains(pointer)) return down || held || up;
    }
    return false;
}

// Order is depth: later quads cover earlier ones, so the dimming layer also darkens the banners
// and the card comes on top of both.
void AdOverlay::Paint(UiDrawList& out, Vec2 screen, const AdsSystem& ads) {
    const float s = Scale(screen);
    for (const BannerState& b : ads.Banners()) {
        if (!b.loaded || !b.visible) continue;
        const UiRect r = BannerRect(b, screen);
        Box(out, r, Rgba(236, 228, 200, 235));
        // The inset quad leaves a two pixel rim (scaled) of the first one showing as a border.
        Box(out, {r.min + Vec2(2.0f * s), r.max - Vec2(2.0f * s)}, Rgba(32, 36, 48, 235));
        Label(out, {r.min + Vec2(8.0f * s, 4.0f * s), r.max - Vec2(8.0f * s, 4.0f * s)}, 14.0f * s,
              Rgba(236, 228, 200), UiTextAlign::MiddleCenter, "AD  " + b.unitId);
    }
    const std::optional<ShownAd> shown = ads.ShowingAd();
    if (!shown) return;
    Box(out, {Vec2(0.0f), screen}, Rgba(4, 6, 10, 225));
    const UiRect card = CardRect(screen);
    Box(out, card, Rgba(210, 200, 160));
    Box(out, {card.min + Vec2(3.0f * s), card.max - Vec2(3.0f * s)}, Rgba(24, 28, 40));
    // The title stops 150 from the card's right edge because the close control begins 134 from it
    // (120 wide plus a 14 margin).
    Label(out, {card.min + Vec2(24.0f * s, 20.0f * s), Vec2(card.max.x - 150.0f * s, card.min.y + 64.0f * s)},
          30.0f * s, Rgba(236, 228, 200), UiTextAlign::MiddleLeft, KindName(shown->kind));
    const UiRect middle{Vec2(card.min.x, (card.min.y + card.max.y) * 0.5f - 40.0f * s),
                        Vec2(card.max.x, (card.min.y + card.max.y) * 0.5f + 10.0f * s)};
    Label(out, middle, 22.0f * s, Rgba(200, 196, 180), UiTextAlign::MiddleCenter, shown->unitId);
    // Rounding up shows 1 for the last fraction of a second, so the closing text appears only once
    // nothing remains.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, shown->remaining)));
    const std::string countdown = left > 0
        ? (shown->kind == AdKind::Rewarded ? fmt::format("Reward in {} s", left) : fmt::format("Ends in {} s", left))
        : std::string(shown->kind == AdKind::Rewarded ? "Reward earned: close to collect" : "Close to continue");
    Label(out, {Vec2(card.min.x, middle.max.y + 10.0f * s), Vec2(card.max.x, middle.max.y + 60.0f * s)}, 26.0f * s,
          Rgba(236, 228, 200), UiTextAlign::MiddleCenter, countdown);
    // The countdown bar along the card's foot.
    const float frac = shown->duration > 0 ? std::clamp(1.0f - shown->remaining / shown->duration, 0.0f, 1.0f) : 1.0f;
    const UiRect bar{Vec2(card.min.x + 24.0f * s, card.max.y - 36.0f * s), Vec2(card.max.x - 24.0f * s, card.max.y - 24.0f * s)};
    Box(out, bar, Rgba(60, 62, 70));
    // Fills from the left as time passes: 12 s remaining of 30 gives 0.6 of the width. A duration
    // of zero shows a full bar.
    Box(out, {bar.min, Vec2(bar.min.x + (bar.max.x - bar.min.x) * frac, bar.max.y)}, Rgba(196, 60, 48));
    const UiRect close = CloseRect(screen);
    Box(out, close, Rgba(196, 60, 48));
    Label(out, close, 20.0f * s, Rgba(255, 255, 255), UiTextAlign::MiddleCenter, "Close  X");
}

void AdOverlay::Input() {
    AdsSystem* ads = AdsSystem::Get();
    InputSystem* input = InputSystem::Current();
    if (!ads || !input) return;
    const Vec2 screen = input->ScreenSize();
    // A full-screen ad needs the pointer on its close control, never on the look (or the gun).
    if (ads->IsAdShowing()) input->RequestFreePointer();
    const bool taken = HandlePointer(*ads, screen, input->Devices().pointer, input->Physical().Down(Key::MouseLeft),
                                     input->Physical().Held(Key::MouseLeft), input->Physical().Up(Key::MouseLeft));
    // Asked again because HandlePointer may just have closed the ad. In that case taken is true
    // and the pointer is still claimed for this pass.
    if (ads->IsAdShowing()) {
        input->ClaimAllInput();  // the ad covers the game: no key or button reaches what lies behind
    } else if (taken) {
        input->ClaimPointer();
    }
}

}  // namespace engine

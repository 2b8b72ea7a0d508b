/*
 * Clicks a scene object's button on request and finds the object's centre in the window. Click
 * first asks ClickRefusal for a reason and presses only when there is none; the caller gets that
 * same string, so an empty result means the click ran.
 */
#include "engine/ui/Ui.h"

#include <fmt/format.h>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiLayout.h"

namespace engine {

// Returns the first reason found. The order matters: the button and canvas are checked for null
// before later tests use them.
std::string Ui::ClickRefusal(const SceneObject& o) {
    if (!o.ActiveInHierarchy()) return fmt::format("'{}' is inactive", o.Path());
    const Button* button = o.GetComponent<Button>();
    if (!button) return fmt::format("'{}' has no Button", o.Path());
    if (!button->Enabled()) return fmt::format("the Button of '{}' is disabled", o.Path());
    const Canvas* canvas = o.GetComponentInParent<Canvas>();
    if (!canvas) return fmt::format("'{}' is not on a canvas", o.Path());
    if (!canvas->IsActiveAndEnabled())
        return fmt::format("the canvas '{}' of '{}' is disabled", canvas->Object().Path(), o.Path());
    const auto quad = UiLayout::QuadOf(o, Input::ScreenSize());
    // The negated comparison also refuses a NaN area.
    if (!quad || !(std::abs(quad->Area()) > 1e-6f)) return fmt::format("'{}' is hidden (scaled to nothing)", o.Path());
    // Only a Graphic on the object itself is tested, not one on a child or parent.
    if (const Graphic* g = o.GetComponent<Graphic>(); g && g->Enabled() && !(g->Alpha() > 0.0f))
        return fmt::format("'{}' is hidden (transparent)", o.Path());
    if (!button->Interactable()) return fmt::format("'{}' is not interactable", o.Path());
    return "";
}

std::optional<Vec2> Ui::ScreenCentre(const SceneObject& o) {
    const Canvas* canvas = o.GetComponentInParent<Canvas>();
    const Vec2 screen = Input::ScreenSize();
    const auto quad = canvas ? UiLayout::QuadOf(o, screen) : std::nullopt;
    if (!quad) return std::nullopt;
    Vec2 c(0.0f);
    for (const Vec2& p : quad->corners) c += p;
    // The mean of the four corners, taken from canvas units to window pixels.
    return c * 0.25f * canvas->ScaleFactor(screen);
}

std::string Ui::Click(SceneObject& o) {
    std::string refusal = ClickRefusal(o);
    // ClickRefusal has already established that the Button exists.
    if (refusal.empty()) o.GetComponent<Button>()->Press();
    return refusal;
}

}  // namespace engine

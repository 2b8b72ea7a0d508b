/*
 * Disables the buttons at or below its object and starts one alpha tween per graphic there, each
 * time it is enabled; nothing restores them on disabling.
 */
#include "game/frontend/Fade.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTweens.h"

namespace game {

void Fade::Describe(engine::Describer<Fade>& d) {
    d.Field("Duration", &Fade::Duration);
    d.Field("Unscaled", &Fade::Unscaled);
    d.Field("ToAlpha", &Fade::ToAlpha);
}

void Fade::OnEnable() {
    // A negative, infinite or NaN Duration becomes 0.
    const float seconds = std::isfinite(Duration) ? std::max(0.0f, Duration) : 0.0f;
    for (engine::Button* b : Object().GetComponentsInChildren<engine::Button>(true)) b->SetInteractable(false);
    for (engine::Graphic* g : Object().GetComponentsInChildren<engine::Graphic>(true))
        engine::UiTweens::Fade(*g, ToAlpha, seconds).SetUnscaled(Unscaled);
}

}  // namespace game

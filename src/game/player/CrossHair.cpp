/*
 * Eases one size towards the size for the player's state and writes it to the panel. OnFrame reads
 * the PlayerManager flags, updates CurrentSize, which carries over between frames, and shows or
 * hides the marks.
 */
#include "game/player/CrossHair.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/player/PlayerManager.h"
#include "game/player/ZoomInOut.h"

namespace game {

void CrossHair::Describe(engine::Describer<CrossHair>& d) {
    d.Field("CrossHairIconPanel", &CrossHair::CrossHairIconPanel);
    d.Field("Player", &CrossHair::Player);
    d.Field("aimSize", &CrossHair::aimSize);
    d.Field("IdleSize", &CrossHair::IdleSize);
    d.Field("walkSize", &CrossHair::walkSize);
    d.Field("RunSize", &CrossHair::RunSize);
    d.Field("CurrentSize", &CrossHair::CurrentSize);
    d.Field("Speed", &CrossHair::Speed);
}

void CrossHair::OnFrame() {
    const engine::SceneObject* player = Player.Get();
    const PlayerManager* pm = player ? player->GetComponent<PlayerManager>() : nullptr;
    float target = CurrentSize;
    if (pm) {
        // The order decides when several flags are set: aiming wins over running, running over
        // walking. With none set the target stays CurrentSize and nothing moves.
        if (pm->IsAim) target = aimSize;
        else if (pm->IsRunning) target = RunSize;
        else if (pm->IsWalking) target = walkSize;
        else if (pm->IsIdle) target = IdleSize;
    }
    const float t = std::clamp(engine::Time::DeltaTime() * Speed, 0.0f, 1.0f);
    // From 50 towards 100 with t 0.16 the size becomes 58; the clamp to 1 stops a long frame from
    // overshooting.
    if (std::isfinite(target) && std::isfinite(t)) CurrentSize += (target - CurrentSize) * t;
    if (!std::isfinite(CurrentSize)) CurrentSize = IdleSize;
    if (engine::RectLayout* r = CrossHairIconPanel.Get()) r->SetSize({CurrentSize, CurrentSize});
    // The scope has its own reticle: the crosshair's marks go while it shows.
    const bool show = !ZoomInOut::ScopeShowing();
    for (size_t i = 0; i < Object().ChildCount(); ++i)
        if (engine::SceneObject& mark = Object().Child(i); mark.ActiveSelf() != show) mark.SetActive(show);
}

}  // namespace game

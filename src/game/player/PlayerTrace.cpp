/*
 * Turns the state of the first active player in the current world into one text line. The
 * controller found there leads to the rest: its body gives the position, its camera the facing,
 * and the components on its object the health and the interaction tag. Nothing is kept between
 * calls, so each line reads the world afresh.
 */
#include "game/player/PlayerTrace.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerManager.h"

namespace game {

namespace {
template <class T>
T* FirstLive() {
    for (T* t : engine::World::Current().FindObjectsOfType<T>(false))
        if (t->IsActiveAndEnabled()) return t;
    return nullptr;
}
constexpr float kDegrees = 57.29578f;
}  // namespace

std::optional<std::string> PlayerTrace::Line() {
    if (!engine::World::HasCurrent()) return std::nullopt;
    FirstPersonController* fpc = FirstLive<FirstPersonController>();
    if (!fpc) return std::nullopt;
    const engine::Transform& body = fpc->Transform();
    const engine::Vec3 p = body.Position();
    // Facing as the camera sees it (the body only turns about the up axis).
    engine::Vec3 f = body.Forward();
    if (engine::Camera* cam = fpc->m_Camera.Get()) f = cam->Transform().Forward();
    const float yaw = std::atan2(f.x, f.z) * kDegrees;
    // Rounding can push a unit vector's y just past 1, where asin gives NaN, so it is clamped
    // first. The minus sign makes looking up negative: a y of 0.5 gives -30.
    const float pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kDegrees;
    const PlayerHealth* health = fpc->Object().GetComponent<PlayerHealth>();
    const PlayerManager* pm = fpc->Object().GetComponent<PlayerManager>();
    const bool onSomething = pm && pm->itemtag != PlayerManager::CurrentTag::None;
    // A dash fills in when no runtime exists, which keeps the field present for readers of the
    // line.
    const std::string scene =
        engine::Runtime::Exists() ? engine::Runtime::Current().Scenes().ActiveSceneName() : std::string("-");
    return fmt::format("player: frame={} scene={} pos={:.2f},{:.2f},{:.2f} yaw={:.1f} pitch={:.1f} health={:.0f} interact={} "
                       "captured={} timescale={:.2f}",
                       engine::Time::FrameCount(), scene, p.x, p.y, p.z, yaw, pitch, health ? health->CurrentHealth : 0.0f,
                       onSomething ? PlayerManager::TagName(pm->itemtag) : "-",
                       engine::Input::PointerCaptured() ? 1 : 0, engine::Time::TimeScale());
}

}  // namespace game

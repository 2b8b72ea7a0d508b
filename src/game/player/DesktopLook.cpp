/*
 * Pushes the stored desktop options into the components that use them. Apply runs on the first
 * frame, on the change event, and again from OnFrame until applied_ is true; it reaches the
 * controller, the guns, the recoil objects and the crosshair images. Look sensitivity takes
 * another path: OnFrame derives it from the game record.
 */
#include "game/player/DesktopLook.h"

#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/player/CameraRecoil.h"
#include "game/player/CrossHair.h"
#include "game/player/FirstPersonController.h"
#include "game/player/ShooterManager.h"
#include "game/player/WeaponManager.h"
#include "game/player/ZoomInOut.h"
#include "game/state/DesktopSettings.h"
#include "game/state/GameManager.h"

namespace game {

namespace {
// "#rrggbb" (or "#rrggbbaa"); false for anything else.
bool ParseHex(const std::string& text, engine::Color& out) {
    // Alpha starts at 255 so that a six-digit colour is opaque. "#ff8000" gives about (1, 0.5, 0,
    // 1); out is written only on success.
    unsigned r = 0, g = 0, b = 0, a = 255;
    if (text.size() == 7 && std::sscanf(text.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) {
    } else if (text.size() == 9 && std::sscanf(text.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4) {
    } else {
        return false;
    }
    out = engine::Color(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a)) / 255.0f;
    return true;
}

// Calls f on o itself first, then on its descendants, depth first.
template <class F>
void ForEachBelow(engine::SceneObject& o, const F& f) {
    f(o);
    for (engine::Transform* c : o.Transform().Children()) ForEachBelow(c->Object(), f);
}
}  // namespace

void DesktopLook::Describe(engine::Describer<DesktopLook>& d) { d.Method("Apply", &DesktopLook::Apply); }

void DesktopLook::OnFirstFrame() {
    // The event covers later changes; the direct call below brings in the options as they already
    // stand.
    DesktopSettings::ChangedEvent().Add(this, [this] { Apply(); });
    Apply();
}

void DesktopLook::Apply() {
    const DesktopSettings* settings = DesktopSettings::Instance();
    // Returning here leaves applied_ as it is, so while it is false OnFrame keeps trying.
    if (!settings) return;
    const DesktopOptions& o = settings->Options;
    auto* fpc = Object().GetComponent<FirstPersonController>();
    if (fpc) fpc->m_UseHeadBob = o.HeadBob;

    // The resting field of view: the camera (unless a sight or scope has it now) and every gun's
    // "zoomed out" value, which aiming returns to.
    bool aiming = ZoomInOut::ScopeShowing();
    if (auto* weapons = Object().GetComponent<WeaponManager>()) {
        for (const auto& w : weapons->Weapons) {
            engine::SceneObject* gun = w.Get();
            auto* shooter = gun ? gun->GetComponent<ShooterManager>() : nullptr;
            if (!shooter) continue;
            shooter->IronSightZoomOut = o.FieldOfView;
            // A sight must be narrower than the resting view to magnify. With FieldOfView 60, an
            // IronSightZoom of 60 or more becomes 39.6.
            if (shooter->IronSightZoom >= o.FieldOfView) shooter->IronSightZoom = o.FieldOfView * 0.66f;
        }
    }
    if (fpc) {
        // While the scope shows, the camera's angle is left alone; the guns' IronSightZoomOut
        // already holds the new one.
        if (engine::Camera* cam = fpc->m_Camera.Get(); cam && !aiming) {
            cam->fieldOfView = o.FieldOfView;
            fpc->m_FovKick.Setup(*cam);
        }
    }

    ForEachBelow(Object(), [&](engine::SceneObject& s) {
        if (auto* recoil = s.GetComponent<CameraRecoil>()) recoil->Strength = o.CameraShake ? 1.0f : 0.0f;
    });

    engine::Color tint;
    if (ParseHex(o.CrosshairColor, tint) && engine::World::HasCurrent()) {
        engine::World::Current().ForEachObject([&](engine::SceneObject& s) {
            auto* cross = s.GetComponent<CrossHair>();
            engine::RectLayout* panel = cross ? cross->CrossHairIconPanel.Get() : nullptr;
            if (panel) {
                ForEachBelow(panel->Object(), [&](engine::SceneObject& part) {
                    if (auto* image = part.GetComponent<engine::Image>()) {
                        engine::Color c = tint;
                        // A six-digit tint has alpha 1, so the mark's own transparency is kept.
                        c.w = image->GetColor().w * tint.w;
                        image->SetColor(c);
                    }
                });
            }
            return true;
        });
    }
    // Until the controller has found its camera the field of view is not placed yet: try again.
    applied_ = fpc && fpc->m_Camera.Get();
}

void DesktopLook::OnFrame() {
    if (!applied_) Apply();
    // Look sensitivity follows the record's value every frame, scaled down through a scope.
    const DesktopSettings* settings = DesktopSettings::Instance();
    auto* fpc = Object().GetComponent<FirstPersonController>();
    GameManager* gm = GameManager::instance();
    if (!settings || !fpc || !gm || !gm->GData) return;
    // With a record value of 2 and ScopedSensitivity 0.5, the scope gives 1. Starting from the
    // record each time avoids scaling an already scaled value.
    const float scale = ZoomInOut::ScopeShowing() ? settings->Options.ScopedSensitivity : 1.0f;
    fpc->m_MouseLook.XSensitivity = gm->GData->MouseSensitivity * scale;
    fpc->m_MouseLook.YSensitivity = gm->GData->MouseSensitivity * scale;
}

}  // namespace game

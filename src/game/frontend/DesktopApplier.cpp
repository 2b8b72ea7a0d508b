/*
 * Pushes the current desktop options into the input, display, interface and audio systems and onto
 * the brightness veil. Apply sets every option again on each change instead of working out which
 * one changed. Systems that are not there are skipped, so it can run early, and the bindings file
 * is loaded only by the first Apply that finds settings.
 */
#include "game/frontend/DesktopApplier.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/DisplaySettings.h"
#include "engine/ui/UiSystem.h"
#include "game/frontend/BindingsFile.h"
#include "game/state/DesktopSettings.h"
#include "game/state/PersistentInstance.h"

namespace game {

void DesktopApplier::Describe(engine::Describer<DesktopApplier>& d) {
    d.Field("BrightnessVeil", &DesktopApplier::BrightnessVeil);
    d.Method("Apply", &DesktopApplier::Apply);
}

void DesktopApplier::OnCreate() {
    // A copy that fails the claim stops here, so it neither subscribes nor applies anything.
    if (!PersistentInstance::Claim(*this, instance_)) return;
    DesktopSettings::ChangedEvent().Add(this, [this] { Apply(); });
    // The event reports later changes only, so the present options are applied by hand once.
    Apply();
}

void DesktopApplier::Apply() {
    const DesktopSettings* s = DesktopSettings::Instance();
    // Leaves bindingsApplied_ false, so a later call with settings present still loads the
    // player's keys.
    if (!s) return;
    const DesktopOptions& o = s->Options;
    // The player's keys over the shipped bindings, once at start (rebinding applies its own changes).
    if (!bindingsApplied_) {
        BindingsFile::Apply();
        bindingsApplied_ = true;
    }
    engine::Input::SetInvertY(o.InvertY);
    // Hold or toggle live in the bindings, so they are set again after every rebinding too.
    engine::Input::SetToggle("Crouch", o.CrouchToggle);
    engine::Input::SetToggle("Fire1", o.AimToggle);
    if (auto* display = engine::DisplaySettings::Current())
        display->Request({.mode = static_cast<engine::DisplayWindowMode>(o.WindowMode),
                          .width = o.ResolutionWidth,
                          .height = o.ResolutionHeight,
                          .vsync = o.VSync,
                          .frameRateCap = o.FrameRateCap});
    if (auto* ui = engine::UiSystem::Current()) ui->SetInterfaceScale(o.InterfaceScale);
    if (engine::Runtime::Exists())
        if (auto* audio = engine::Runtime::Current().Find<engine::AudioSystem>()) audio->Mixer().SetMasterVolume(o.MasterVolume);
    if (engine::Image* veil = BrightnessVeil.Get()) {
        // The veil lies over every canvas, so it must let clicks through to the controls beneath.
        veil->SetRaycastTarget(false);
        // Brightness 0.5 gives black at alpha 0.4, 1.5 gives white at alpha 0.15, and exactly 1
        // gives alpha 0, an invisible veil.
        if (o.Brightness < 1.0f)
            veil->SetColor({0.0f, 0.0f, 0.0f, (1.0f - o.Brightness) * 0.8f});
        else
            veil->SetColor({1.0f, 1.0f, 1.0f, (o.Brightness - 1.0f) * 0.3f});
    }
}

}  // namespace game

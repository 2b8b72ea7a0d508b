#pragma once
// The desktop rows of the settings panel: window mode, resolution, vertical sync, frame-rate cap,
// field of view, scoped look multiplier, invert Y, crouch and aim held or toggled, master volume, interface scale, brightness,
// head bob, camera shake and crosshair colour. Every change goes into DesktopSettings, is applied at
// once and saved under its own store key (a slider's drag when the panel closes). Refresh (on enabling) sets the controls without running
// their change handlers.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

class DesktopSettingsPanel : public engine::Component {
public:
    using TextRef = engine::Ref<engine::Text>;
    using SliderRef = engine::Ref<engine::Slider>;

    TextRef WindowModeTxt, ResolutionTxt, VSyncTxt, FrameCapTxt, InvertYTxt, HeadBobTxt, CameraShakeTxt, CrosshairTxt;
    TextRef CrouchTxt, AimTxt;
    TextRef FovTxt, ScopedTxt, MasterTxt, ScaleTxt, BrightnessTxt;
    SliderRef FovSlider, ScopedSlider, MasterSlider, ScaleSlider, BrightnessSlider;
    engine::Ref<engine::Image> CrosshairSwatch;

    static void Describe(engine::Describer<DesktopSettingsPanel>& d);

    void NextWindowMode();
    void PrevWindowMode();
    void NextResolution();
    void PrevResolution();
    void ToggleVSync();
    void NextFrameCap();
    void PrevFrameCap();
    void ToggleInvertY();
    void ToggleHeadBob();
    void ToggleCameraShake();
    void ToggleCrouchHold();
    void ToggleAimHold();
    void NextCrosshair();
    void PrevCrosshair();
    void SetFieldOfView();
    void SetScopedSensitivity();
    void SetMasterVolume();
    void SetInterfaceScale();
    void SetBrightness();
    void Refresh();

    void OnEnable() override { Refresh(); }

private:
    // Applies at once; sliders save when the settings panel closes, not on every frame of a drag.
    void Commit(bool save);
    void StepResolution(int step);
    void StepFrameCap(int step);
    void StepCrosshair(int step);
};

}  // namespace game

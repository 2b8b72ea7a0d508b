/*
 * Edits the live DesktopOptions in place and redraws the rows from them. A handler changes one
 * option through Options(), then calls Commit, which announces the change, saves it when asked and
 * ends in Refresh, so the labels show what is stored rather than what was clicked. The tables
 * below set the order of the stepped rows: a step finds the stored value in its table, moves by
 * one and wraps at the ends. The panel keeps no position of its own, so a value changed elsewhere
 * is picked up at the next step. Without a DesktopSettings instance no option changes and no row
 * is redrawn.
 */
#include "game/frontend/DesktopSettingsPanel.h"

#include <array>
#include <fmt/format.h>

#include "game/state/DesktopSettings.h"
#include "game/state/GameSounds.h"
#include "game/state/NumberFormat.h"

namespace game {

namespace {
struct Size {
    int w, h;
};
// Next and Prev walk this order. A stored size that is not listed still shows correctly, because
// Refresh builds its label from the width and height and not from this table.
constexpr std::array<Size, 6> kResolutions{{{1280, 720}, {1366, 768}, {1600, 900}, {1920, 1080}, {2560, 1440}, {3840, 2160}}};
// 0 is the entry Refresh shows as "Off"; its place at index 0 is also where StepFrameCap starts
// from when the stored cap is not listed.
constexpr std::array<int, 6> kFrameCaps{0, 30, 60, 120, 144, 240};
struct Swatch {
    const char* name;
    const char* hex;
};
// The hex text is both the stored value and the lookup key, compared character by character, so
// "#FFFFFF" would not match White. New entries need the leading '#' and six digits that Hex works
// on.
constexpr std::array<Swatch, 6> kCrosshairs{
    {{"White", "#ffffff"}, {"Green", "#40ff60"}, {"Red", "#ff4040"}, {"Yellow", "#ffe040"}, {"Cyan", "#40e0ff"}, {"Magenta", "#ff60ff"}}};
// Indexed by WindowMode. The 2 in Refresh's clamp and the 3 in NextWindowMode and PrevWindowMode
// must follow this table's length.
constexpr std::array<const char*, 3> kModes{"Windowed", "Borderless", "Fullscreen"};

// Points into the settings instance, so a write through it changes the live options at once;
// Commit must follow to announce it. Null when there is no instance, which callers have to check.
DesktopOptions* Options() {
    DesktopSettings* s = DesktopSettings::Instance();
    return s ? &s->Options : nullptr;
}
// Gives the index of the first element the predicate accepts, or -1, which each caller must
// replace or test before indexing.
template <class Array, class Same>
int IndexOf(const Array& a, Same same) {
    for (size_t i = 0; i < a.size(); ++i)
        if (same(a[i])) return static_cast<int>(i);
    return -1;
}
// Brings i into 0..n-1 for a positive n. C++ keeps the sign of the dividend in %, so a step back
// from the first entry needs the added n: Wrap(-1, 6) gives -1, then 5, then 5; Wrap(6, 6) gives
// 0.
int Wrap(int i, int n) { return ((i % n) + n) % n; }
void SetText(const engine::Ref<engine::Text>& t, std::string s) {
    if (engine::Text* x = t.Get()) x->SetText(std::move(s));
}
// A notifying write could call back into a setter such as SetFieldOfView, which itself ends in
// Refresh and would write the slider again.
void SetSlider(const engine::Ref<engine::Slider>& r, float v) {
    if (engine::Slider* s = r.Get()) s->SetValueWithoutNotify(v);
}
// Callers pass the stored option as fallback, so a missing slider leaves the option as it was.
float Read(const engine::Ref<engine::Slider>& r, float fallback) {
    const engine::Slider* s = r.Get();
    return s ? s->Value() : fallback;
}
const char* OnOff(bool on) { return on ? "ON" : "OFF"; }
// Skips the first character and splits the rest into 8-bit channels with full alpha: "#40ff60"
// becomes 64/255, 255/255 and 96/255. The string must not be empty and must have hex digits after
// its first character, or substr or stoul throws.
engine::Color Hex(const std::string& hex) {
    const unsigned v = static_cast<unsigned>(std::stoul(hex.substr(1), nullptr, 16));
    return {((v >> 16) & 255) / 255.0f, ((v >> 8) & 255) / 255.0f, (v & 255) / 255.0f, 1.0f};
}
}  // namespace

// The strings are independent of the C++ identifiers: renaming a member here leaves its described
// name as it was, and changing a string breaks whatever looks the member up by it.
void DesktopSettingsPanel::Describe(engine::Describer<DesktopSettingsPanel>& d) {
    d.Field("WindowModeTxt", &DesktopSettingsPanel::WindowModeTxt);
    d.Field("ResolutionTxt", &DesktopSettingsPanel::ResolutionTxt);
    d.Field("VSyncTxt", &DesktopSettingsPanel::VSyncTxt);
    d.Field("FrameCapTxt", &DesktopSettingsPanel::FrameCapTxt);
    d.Field("InvertYTxt", &DesktopSettingsPanel::InvertYTxt);
    d.Field("HeadBobTxt", &DesktopSettingsPanel::HeadBobTxt);
    d.Field("CameraShakeTxt", &DesktopSettingsPanel::CameraShakeTxt);
    d.Field("CrosshairTxt", &DesktopSettingsPanel::CrosshairTxt);
    d.Field("CrouchTxt", &DesktopSettingsPanel::CrouchTxt);
    d.Field("AimTxt", &DesktopSettingsPanel::AimTxt);
    d.Field("FovTxt", &DesktopSettingsPanel::FovTxt);
    d.Field("ScopedTxt", &DesktopSettingsPanel::ScopedTxt);
    d.Field("MasterTxt", &DesktopSettingsPanel::MasterTxt);
    d.Field("ScaleTxt", &DesktopSettingsPanel::ScaleTxt);
    d.Field("BrightnessTxt", &DesktopSettingsPanel::BrightnessTxt);
    d.Field("FovSlider", &DesktopSettingsPanel::FovSlider);
    d.Field("ScopedSlider", &DesktopSettingsPanel::ScopedSlider);
    d.Field("MasterSlider", &DesktopSettingsPanel::MasterSlider);
    d.Field("ScaleSlider", &DesktopSettingsPanel::ScaleSlider);
    d.Field("BrightnessSlider", &DesktopSettingsPanel::BrightnessSlider);
    d.Field("CrosshairSwatch", &DesktopSettingsPanel::CrosshairSwatch);
    d.Method("NextWindowMode", &DesktopSettingsPanel::NextWindowMode);
    d.Method("PrevWindowMode", &DesktopSettingsPanel::PrevWindowMode);
    d.Method("NextResolution", &DesktopSettingsPanel::NextResolution);
    d.Method("PrevResolution", &DesktopSettingsPanel::PrevResolution);
    d.Method("ToggleVSync", &DesktopSettingsPanel::ToggleVSync);
    d.Method("NextFrameCap", &DesktopSettingsPanel::NextFrameCap);
    d.Method("PrevFrameCap", &DesktopSettingsPanel::PrevFrameCap);
    d.Method("ToggleInvertY", &DesktopSettingsPanel::ToggleInvertY);
    d.Method("ToggleHeadBob", &DesktopSettingsPanel::ToggleHeadBob);
    d.Method("ToggleCameraShake", &DesktopSettingsPanel::ToggleCameraShake);
    d.Method("ToggleCrouchHold", &DesktopSettingsPanel::ToggleCrouchHold);
    d.Method("ToggleAimHold", &DesktopSettingsPanel::ToggleAimHold);
    d.Method("NextCrosshair", &DesktopSettingsPanel::NextCrosshair);
    d.Method("PrevCrosshair", &DesktopSettingsPanel::PrevCrosshair);
    d.Method("SetFieldOfView", &DesktopSettingsPanel::SetFieldOfView);
    d.Method("SetScopedSensitivity", &DesktopSettingsPanel::SetScopedSensitivity);
    d.Method("SetMasterVolume", &DesktopSettingsPanel::SetMasterVolume);
    d.Method("SetInterfaceScale", &DesktopSettingsPanel::SetInterfaceScale);
    d.Method("SetBrightness", &DesktopSettingsPanel::SetBrightness);
    d.Method("Refresh", &DesktopSettingsPanel::Refresh);
}

void DesktopSettingsPanel::Refresh() {
    const DesktopOptions* o = Options();
    if (!o) return;
    // The clamp keeps a stored mode outside 0..2 from indexing past the table: 7 shows as
    // "Fullscreen". The stored value itself is not corrected here.
    SetText(WindowModeTxt, kModes[static_cast<size_t>(std::clamp(o->WindowMode, 0, 2))]);
    SetText(ResolutionTxt, fmt::format("{} x {}", o->ResolutionWidth, o->ResolutionHeight));
    SetText(VSyncTxt, OnOff(o->VSync));
    SetText(FrameCapTxt, o->FrameRateCap == 0 ? std::string("Off") : NumberFormat::Whole(o->FrameRateCap));
    SetText(InvertYTxt, OnOff(o->InvertY));
    SetText(HeadBobTxt, OnOff(o->HeadBob));
    SetText(CameraShakeTxt, OnOff(o->CameraShake));
    SetText(CrouchTxt, o->CrouchToggle ? "Toggle" : "Hold");
    SetText(AimTxt, o->AimToggle ? "Toggle" : "Hold");
    // A colour outside the table has no name, so its hex text becomes the label, while the swatch
    // is tinted from the stored colour either way.
    const int swatch = IndexOf(kCrosshairs, [&](const Swatch& s) { return o->CrosshairColor == s.hex; });
    SetText(CrosshairTxt, swatch >= 0 ? kCrosshairs[static_cast<size_t>(swatch)].name : o->CrosshairColor.c_str());
    if (engine::Image* img = CrosshairSwatch.Get()) img->SetColor(Hex(o->CrosshairColor));
    SetSlider(FovSlider, o->FieldOfView);
    SetText(FovTxt, NumberFormat::Pattern0(o->FieldOfView));
    SetSlider(ScopedSlider, o->ScopedSensitivity);
    SetText(ScopedTxt, NumberFormat::Fixed(o->ScopedSensitivity, 2));
    SetSlider(MasterSlider, o->MasterVolume);
    // Volume, scale and brightness are stored as fractions and multiplied for the label alone: 0.5
    // reads as 50, while the slider gets 0.5.
    SetText(MasterTxt, NumberFormat::Pattern0(o->MasterVolume * 100.0f));
    SetSlider(ScaleSlider, o->InterfaceScale);
    SetText(ScaleTxt, NumberFormat::Pattern0(o->InterfaceScale * 100.0f) + "%");
    SetSlider(BrightnessSlider, o->Brightness);
    SetText(BrightnessTxt, NumberFormat::Pattern0(o->Brightness * 100.0f) + "%");
}

// Changed comes before Save and Refresh last, so the rows are drawn after listeners have had their
// turn. Without an instance both calls are skipped and Refresh returns at its own check.
void DesktopSettingsPanel::Commit(bool save) {
    if (DesktopSettings* s = DesktopSettings::Instance()) {
        s->Changed();
        if (save) s->Save();
    }
    Refresh();
}

// The stored mode is itself the table index, so no lookup is needed: from 2, Next gives Wrap(3, 3)
// = 0, and from 0, Prev gives Wrap(-1, 3) = 2. The click sounds even when there are no settings to
// change, unlike in the Step methods, which return first.
void DesktopSettingsPanel::NextWindowMode() {
    if (DesktopOptions* o = Options()) o->WindowMode = Wrap(o->WindowMode + 1, 3);
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    Commit(true);
}
void DesktopSettingsPanel::PrevWindowMode() {
    if (DesktopOptions* o = Options()) o->WindowMode = Wrap(o->WindowMode - 1, 3);
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    Commit(true);
}

void DesktopSettingsPanel::StepResolution(int step) {
    DesktopOptions* o = Options();
    if (!o) return;
    int at = IndexOf(kResolutions, [&](const Size& s) { return s.w == o->ResolutionWidth && s.h == o->ResolutionHeight; });
    // An unlisted size enters the table at the end that fits the direction: Next goes from -1 to
    // index 0 (1280 x 720), Prev from 0 to -1, wrapped to 5 (3840 x 2160).
    if (at < 0) at = step > 0 ? -1 : 0;
    const Size& s = kResolutions[static_cast<size_t>(Wrap(at + step, static_cast<int>(kResolutions.size())))];
    o->ResolutionWidth = s.w;
    o->ResolutionHeight = s.h;
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    Commit(true);
}
void DesktopSettingsPanel::NextResolution() { StepResolution(1); }
void DesktopSettingsPanel::PrevResolution() { StepResolution(-1); }

void DesktopSettingsPanel::StepFrameCap(int step) {
    DesktopOptions* o = Options();
    if (!o) return;
    int at = IndexOf(kFrameCaps, [&](int c) { return c == o->FrameRateCap; });
    // An unlisted cap counts as "Off", so Next picks 30 and Prev wraps to 240.
    if (at < 0) at = 0;
    o->FrameRateCap = kFrameCaps[static_cast<size_t>(Wrap(at + step, static_cast<int>(kFrameCaps.size())))];
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    Commit(true);
}
void DesktopSettingsPanel::NextFrameCap() { StepFrameCap(1); }
void DesktopSettingsPanel::PrevFrameCap() { StepFrameCap(-1); }

void DesktopSettingsPanel::StepCrosshair(int step) {
    DesktopOptions* o = Options();
    if (!o) return;
    int at = IndexOf(kCrosshairs, [&](const Swatch& s) { return o->CrosshairColor == s.hex; });
    // A custom colour counts as White: Next gives Green and Prev gives Magenta, and the custom
    // value is overwritten.
    if (at < 0) at = 0;
    o->CrosshairColor = kCrosshairs[static_cast<size_t>(Wrap(at + step, static_cast<int>(kCrosshairs.size())))].hex;
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    Commit(true);
}
void DesktopSettingsPanel::NextCrosshair() { StepCrosshair(1); }
void DesktopSettingsPanel::PrevCrosshair() { StepCrosshair(-1); }

// The toggles share one pattern: flip the flag if there are settings, play the click, then commit
// with a save, since a click is a single finished change.
void DesktopSettingsPanel::ToggleVSync() {
    if (DesktopOptions* o = Options()) o->VSync = !o->VSync;
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    Commit(true);
}
void DesktopSettingsPanel::ToggleInvertY() {
    if (DesktopOptions* o = Options()) o->InvertY = !o->InvertY;
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    Commit(true);
}
void DesktopSettingsPanel::ToggleHeadBob() {
    if (DesktopOptions* o = Options()) o->HeadBob = !o->HeadBob;
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    Commit(true);
}
void DesktopSettingsPanel::ToggleCameraShake() {
    if (DesktopOptions* o = Options()) o->CameraShake = !o->CameraShake;
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    Commit(true);
}

// The flag is true for toggling and false for holding, which is how Refresh picks the label.
void DesktopSettingsPanel::ToggleCrouchHold() {
    if (DesktopOptions* o = Options()) o->CrouchToggle = !o->CrouchToggle;
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    Commit(true);
}
void DesktopSettingsPanel::ToggleAimHold() {
    if (DesktopOptions* o = Options()) o->AimToggle = !o->AimToggle;
    GameSounds::Effect(&AudioClips::GenericButtonClip);
    Commit(true);
}

// The slider handlers take no value; they read the slider through its reference. They commit
// without saving and without a click sound, because a drag can call them many times.
void DesktopSettingsPanel::SetFieldOfView() {
    if (DesktopOptions* o = Options()) o->FieldOfView = Read(FovSlider, o->FieldOfView);
    Commit(false);
}
void DesktopSettingsPanel::SetScopedSensitivity() {
    if (DesktopOptions* o = Options()) o->ScopedSensitivity = Read(ScopedSlider, o->ScopedSensitivity);
    Commit(false);
}
void DesktopSettingsPanel::SetMasterVolume() {
    if (DesktopOptions* o = Options()) o->MasterVolume = Read(MasterSlider, o->MasterVolume);
    Commit(false);
}
void DesktopSettingsPanel::SetInterfaceScale() {
    if (DesktopOptions* o = Options()) o->InterfaceScale = Read(ScaleSlider, o->InterfaceScale);
    Commit(false);
}
void DesktopSettingsPanel::SetBrightness() {
    if (DesktopOptions* o = Options()) o->Brightness = Read(BrightnessSlider, o->Brightness);
    Commit(false);
}

}  // namespace game

/*
 * Describes the desktop options to reflection and forces them into usable ranges. Clamp works in
 * place on each numeric option and the crosshair colour, and DesktopSettings::Changed runs it
 * before telling its listeners. The boolean options need no check.
 */
#include "game/state/DesktopOptions.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Tests for finite values first because std::clamp would pass NaN straight through. Infinity also
// gives the fallback, not the nearest limit.
float Within(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}
// Accepts exactly "#" and six hex digits in either case, so "#fff" fails on length. The unsigned
// char parameter keeps std::isxdigit defined for bytes above 127.
bool IsHexColour(const std::string& s) {
    if (s.size() != 7 || s[0] != '#') return false;
    return std::all_of(s.begin() + 1, s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}
}  // namespace

void DesktopOptions::Describe(engine::Describer<DesktopOptions>& d) {
    d.Field("WindowMode", &DesktopOptions::WindowMode);
    d.Field("ResolutionWidth", &DesktopOptions::ResolutionWidth);
    d.Field("ResolutionHeight", &DesktopOptions::ResolutionHeight);
    d.Field("VSync", &DesktopOptions::VSync);
    d.Field("FrameRateCap", &DesktopOptions::FrameRateCap);
    d.Field("FieldOfView", &DesktopOptions::FieldOfView);
    d.Field("ScopedSensitivity", &DesktopOptions::ScopedSensitivity);
    d.Field("InvertY", &DesktopOptions::InvertY);
    d.Field("CrouchToggle", &DesktopOptions::CrouchToggle);
    d.Field("AimToggle", &DesktopOptions::AimToggle);
    d.Field("MasterVolume", &DesktopOptions::MasterVolume);
    d.Field("InterfaceScale", &DesktopOptions::InterfaceScale);
    d.Field("Brightness", &DesktopOptions::Brightness);
    d.Field("HeadBob", &DesktopOptions::HeadBob);
    d.Field("CameraShake", &DesktopOptions::CameraShake);
    d.Field("CrosshairColor", &DesktopOptions::CrosshairColor);
}

void DesktopOptions::Clamp() {
    WindowMode = std::clamp(WindowMode, 0, 2);
    ResolutionWidth = std::clamp(ResolutionWidth, 640, 7680);
    ResolutionHeight = std::clamp(ResolutionHeight, 360, 4320);
    // Zero means no cap, so it must escape the lower limit: -5 becomes 0, 10 becomes 30 and 500
    // becomes 360.
    FrameRateCap = FrameRateCap <= 0 ? 0 : std::clamp(FrameRateCap, 30, 360);
    FieldOfView = Within(FieldOfView, 50.0f, 110.0f, 60.0f);
    ScopedSensitivity = Within(ScopedSensitivity, 0.1f, 2.0f, 0.5f);
    MasterVolume = Within(MasterVolume, 0.0f, 1.0f, 1.0f);
    InterfaceScale = Within(InterfaceScale, 0.8f, 1.1f, 1.0f);
    Brightness = Within(Brightness, 0.5f, 1.5f, 1.0f);
    if (!IsHexColour(CrosshairColor)) CrosshairColor = "#ffffff";
}

}  // namespace game

#pragma once
// What a desktop player sets beside the game record's own settings: display, look and feel, the
// master volume. Kept under its own store key ("desktopSettings"), never in the saved game, so a
// shared or restored save does not carry one machine's resolution to another.
#include <string>

#include "engine/core/Reflection.h"

namespace game {

enum class WindowMode : int { Windowed = 0, Borderless = 1, Fullscreen = 2 };

struct DesktopOptions {
    int WindowMode = 0;              // 0 windowed, 1 borderless, 2 fullscreen
    int ResolutionWidth = 1280;      // window pixels (windowed and fullscreen)
    int ResolutionHeight = 720;
    bool VSync = true;
    int FrameRateCap = 0;            // frames per second; 0 = no cap
    float FieldOfView = 60.0f;       // degrees, vertical, of the player's camera
    float ScopedSensitivity = 0.5f;  // multiplier on the look sensitivity while aiming through a scope
    bool InvertY = false;
    bool CrouchToggle = true;        // false: crouched while the key is held
    bool AimToggle = true;           // false: aiming while the button is held
    float MasterVolume = 1.0f;       // 0..1, over music and effects
    float InterfaceScale = 1.0f;     // 0.8..1.1 over every canvas (the settings panel still fits at 1.1)
    float Brightness = 1.0f;         // 0.5..1.5
    bool HeadBob = true;
    bool CameraShake = true;
    std::string CrosshairColor = "#ffffff";

    static void Describe(engine::Describer<DesktopOptions>& d);

    // Every value brought into its range (content or an old document may hold anything).
    void Clamp();
};

}  // namespace game

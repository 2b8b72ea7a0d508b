#pragma once
// What game code reads: virtual axes and buttons of the controls by name, the separate fire-button
// source, the pointer. Without an InputSystem everything reads as neutral (0, not held).
//
//     float h = Input::GetAxis("Horizontal");        // -1..1
//     bool jump = Input::GetButtonDown("Jump");      // only in the frame it went down
//     bool run = Input::GetKey("LeftShift");         // held
//     bool fire = Input::Fire().GetAxis("Jump") > 0; // the fire button, its own source
//
// Names: see InputBindings.h (virtual) and InputCodes.h (physical keys).
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/input/InputLayer.h"

namespace engine {

class Input {
public:
    static float GetAxis(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool HasButton(std::string_view name);

    static const InputLayer& Controls();
    // The fire-button source (scripts call it "Fire"); its axis "Jump" is above 0 while fire is held.
    static const InputLayer& Fire();

    // Primary pointer (mouse, later first touch): window pixels, origin top-left, y down.
    static Vec2 PointerPosition();
    static bool PointerDown();
    static bool PointerHeld();
    static bool PointerUp();
    static Vec2 ScreenSize();

    // Mouse look: ask in every frame the pointer should be captured (see InputSystem); whether it
    // is captured in this frame.
    static void RequestPointerCapture();
    static bool PointerCaptured();
    static bool TouchSeen();
    // Whether the button's action toggles on each press (else it lasts while held).
    static bool IsToggle(std::string_view button);
    static void SetToggle(std::string_view button, bool toggle);
    // Settings a controls panel may change for the rest of the run (they outlive scenes).
    static void SetInvertY(bool invert);
    static void SetDeadZones(float leftStick, float rightStick);
    // For a state the button drives (crouched, aiming) that is now `on`: whether this frame's input
    // asks to flip it. Toggle mode: every press. Hold mode: a press while off, a release while on.
    static bool FlipRequested(std::string_view button, bool on);

    // Script steps (see InputSystem for the meaning); "" or why it was refused.
    static std::string SetScriptedAxis(std::string_view name, float value, float seconds);
    static std::string PressButton(std::string_view name);
    static std::string HoldButton(std::string_view name, float seconds);
    static std::string HoldKey(std::string_view name, float seconds);
};

}  // namespace engine

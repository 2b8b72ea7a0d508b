#pragma once
// Physical inputs by our own names: keyboard keys by position (a US layout names them), mouse
// buttons and gamepad buttons, and the gamepad's analogue axes. Settings and scripts use the names.
//   keys:     "A".."Z", "0".."9", "F1".."F12", "Space", "Return", "Escape", "Tab", "Backspace",
//             "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
//             "Up", "Down", "Left", "Right", "Minus", "Equals", "Comma", "Period", "Slash", ...
//   mouse:    "MouseLeft", "MouseRight", "MouseMiddle"
//   gamepad:  "GamepadA", "GamepadB", "GamepadX", "GamepadY", "GamepadBack", "GamepadStart",
//             "GamepadLeftStick", "GamepadRightStick", "GamepadLeftShoulder", "GamepadRightShoulder",
//             "GamepadDPadUp/Down/Left/Right", "GamepadLeftTrigger", "GamepadRightTrigger"
//             (a trigger counts as held past half way)
//   pad axes: "LeftX", "LeftY", "RightX", "RightY" (-1..1, +y down as the stick reports it),
//             "LeftTrigger", "RightTrigger" (0..1)
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class Key : uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Return, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Up, Down, Left, Right,
    Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Apostrophe, Grave, Comma, Period, Slash,
    MouseLeft, MouseRight, MouseMiddle,
    GamepadA, GamepadB, GamepadX, GamepadY, GamepadBack, GamepadGuide, GamepadStart,
    GamepadLeftStick, GamepadRightStick, GamepadLeftShoulder, GamepadRightShoulder,
    GamepadDPadUp, GamepadDPadDown, GamepadDPadLeft, GamepadDPadRight,
    GamepadLeftTrigger, GamepadRightTrigger,
    Count
};
inline constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
inline constexpr size_t kPadAxisCount = static_cast<size_t>(PadAxis::Count);

std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);
std::optional<PadAxis> PadAxisFromName(std::string_view name);
std::string_view PadAxisName(PadAxis axis);

}  // namespace engine

/*
 * Maps key and pad-axis names to enum values and back through two constant tables indexed by enum
 * value. A name is found by linear search and must match exactly, case included; a value is turned
 * into its name by a bounds-checked index.
 */
#include "engine/input/InputCodes.h"

#include <iterator>

namespace engine {

namespace {
// A string's position is its Key value, so a new name goes at the same place as its enumerator:
// "A" is 1, "Z" 26, "0" 27. The assert below compares the counts, not the order.
constexpr std::string_view kKeyNames[] = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "Insert", "Home", "End", "PageUp", "PageDown",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Up", "Down", "Left", "Right",
    "Minus", "Equals", "LeftBracket", "RightBracket", "Backslash", "Semicolon", "Apostrophe", "Grave", "Comma",
    "Period", "Slash",
    "MouseLeft", "MouseRight", "MouseMiddle",
    "GamepadA", "GamepadB", "GamepadX", "GamepadY", "GamepadBack", "GamepadGuide", "GamepadStart",
    "GamepadLeftStick", "GamepadRightStick", "GamepadLeftShoulder", "GamepadRightShoulder",
    "GamepadDPadUp", "GamepadDPadDown", "GamepadDPadLeft", "GamepadDPadRight",
    "GamepadLeftTrigger", "GamepadRightTrigger",
};
static_assert(std::size(kKeyNames) == kKeyCount, "one name per key");
constexpr std::string_view kPadAxisNames[] = {"LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};
static_assert(std::size(kPadAxisNames) == kPadAxisCount, "one name per pad axis");
}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    // Starts at 1, so "None" is refused like an unknown name.
    for (size_t i = 1; i < kKeyCount; ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    const auto i = static_cast<size_t>(key);
    // An out-of-range value such as Key::Count reads as "None".
    return i < kKeyCount ? kKeyNames[i] : std::string_view("None");
}

std::optional<PadAxis> PadAxisFromName(std::string_view name) {
    for (size_t i = 0; i < kPadAxisCount; ++i)
        if (kPadAxisNames[i] == name) return static_cast<PadAxis>(i);
    return std::nullopt;
}

std::string_view PadAxisName(PadAxis axis) {
    const auto i = static_cast<size_t>(axis);
    return i < kPadAxisCount ? kPadAxisNames[i] : std::string_view("");
}

}  // namespace engine

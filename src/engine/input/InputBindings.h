#pragma once
// Which physical inputs drive which virtual axes and buttons: the "input" member of
// content/settings.json over built-in defaults (a member replaces the default entry of the same
// name, so every binding is rebindable there):
//
//   "input": {
//     "deadZone": 0.2,                        // gamepad sticks: below this counts as 0 (both sticks)
//     "leftStickDeadZone": 0.2, "rightStickDeadZone": 0.15,   // per stick, over "deadZone"
//     "toggle": ["Crouch", "Fire1"],          // buttons whose action toggles on each press (else: held)
//     "axes": {
//       "Horizontal": {"positive": ["D", "Right"], "negative": ["A", "Left"], "gamepad": "LeftX"},
//       "Mouse Y": {"mouse": "-Y", "mouseScale": 0.1, "gamepad": "-RightY", "gamepadScale": 90,
//                   "gamepadPerSecond": true, "gamepadCurve": 2}
//     },
//     "buttons": {"Jump": ["Space", "GamepadA"], "Interact": ["E", "GamepadX"]},
//     "fire": {"axes": {"Jump": {"positive": ["MouseLeft", "GamepadRightTrigger"]}}, "buttons": {}}
//   }
//
// A leading '-' inverts a pad or mouse axis. Keys pressed together on one axis: +1 if any positive
// key is held, -1 if any negative one, 0 for both. "fire" is the separate fire-button source.
// A stick direction inside its stick's dead zone is 0; past it the value is rescaled to 0..1 and
// raised to "gamepadCurve" (fine aim near the centre). With "gamepadPerSecond" the stick gives a rate
// (axis units per second at full tilt) multiplied by the frame's unscaled time, so looking with a
// stick turns as fast at 30 frames per second as at 144; it adds to the unbounded mouse part.
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/input/InputCodes.h"

namespace engine {

enum class MouseAxis : uint8_t { None, X, Y, Wheel };

struct AxisBinding {
    std::vector<Key> positive;
    std::vector<Key> negative;
    struct Pad {
        PadAxis axis = PadAxis::LeftX;
        float scale = 1.0f;  // negative inverts
    };
    std::vector<Pad> pads;
    float padCurve = 1.0f;       // exponent of the response curve, >= 1
    bool padPerSecond = false;   // scale is per second of unscaled time (look), not a level
    MouseAxis mouse = MouseAxis::None;
    float mouseScale = 0.1f;  // axis units per pixel (per notch for the wheel); negative inverts
};

struct LayerBindings {
    std::map<std::string, AxisBinding, std::less<>> axes;
    std::map<std::string, std::vector<Key>, std::less<>> buttons;
};

struct InputBindings {
    LayerBindings controls;  // keyboard, mouse, gamepad and touch-input layer
    LayerBindings fire;      // the fire-button source
    float leftDeadZone = 0.2f;   // 0..1 of the stick's reach
    float rightDeadZone = 0.2f;
    std::set<std::string, std::less<>> toggles;  // buttons in toggle mode (the game reads the mode)

    static InputBindings Defaults();
    // `base` with the section applied; nothing (and `error` set to one line naming the member) when
    // any part of it is malformed: then nothing of it applies.
    static std::optional<InputBindings> Parse(const nlohmann::ordered_json& section, const InputBindings& base,
                                              std::string* error);
};

}  // namespace engine

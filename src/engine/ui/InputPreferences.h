#pragma once
// The controls settings a settings panel changes, as bindable methods (a toggle or slider binds to
// them): crouch and aim held or toggled, looking up and down inverted, the sticks' dead zones. They
// act on the input layer for the rest of the run (they outlive scenes); the panel keeps them in its
// own store entry and calls these again at start-up. The fields show the current values (read when
// enabled and after each change).
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class InputPreferences : public Component {
public:
    bool crouchToggle = true;  // false: crouched while the key is held
    bool aimToggle = true;     // false: aiming while the button is held
    bool invertY = false;
    float leftStickDeadZone = 0.2f;   // 0..0.95
    float rightStickDeadZone = 0.2f;  // 0..0.95

    void OnEnable() override { Read(); }

    void SetCrouchToggle(bool on);
    void SetAimToggle(bool on);
    void SetInvertY(bool on);
    void SetLeftStickDeadZone(float zone);
    void SetRightStickDeadZone(float zone);
    // The fields from the input layer's current state.
    void Read();

    static void Describe(Describer<InputPreferences>& d);
};

}  // namespace engine

#pragma once
// Writes the key that a virtual button of the controls is bound to into the Text on its object
// ("R", "Esc", "Tab"), so a tile that a touch player taps tells a desktop player what to press. It
// follows rebinding: the text is refreshed every frame from the current bindings (a map lookup).
// A button with no keyboard or mouse key shows its first gamepad button; none at all shows "".
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

class KeyHint : public Component {
public:
    std::string button;  // a button name of the input bindings ("Reload", "Pause")

    void OnEnable() override { Refresh(); }
    void OnFrame() override { Refresh(); }
    void Refresh();
    // The label of a physical key as a hint shows it.
    static std::string Label(std::string_view keyName);

    // "button"
    static void Describe(Describer<KeyHint>& d);
};

}  // namespace engine

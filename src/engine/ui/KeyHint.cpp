/*
 * Keeps the Text on the object showing a short label for the key bound to `button`. Refresh looks
 * the button up in the current bindings, picks one of its keys and shortens the key's name through
 * Label.
 */
#include "engine/ui/KeyHint.h"

#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"

namespace engine {

void KeyHint::Describe(Describer<KeyHint>& d) { d.Field("button", &KeyHint::button); }

std::string KeyHint::Label(std::string_view k) {
    if (k == "Escape") return "Esc";
    if (k == "LeftShift" || k == "RightShift") return "Shift";
    if (k == "LeftControl" || k == "RightControl") return "Ctrl";
    if (k == "Return") return "Enter";
    if (k == "MouseLeft") return "LMB";
    if (k == "MouseRight") return "RMB";
    if (k == "MouseMiddle") return "MMB";
    // Drops the seven-letter prefix, so "GamepadA" would show as "A".
    if (k.substr(0, 7) == "Gamepad") return std::string(k.substr(7));
    return std::string(k);
}

void KeyHint::Refresh() {
    Text* text = GetComponent<Text>();
    const InputSystem* input = InputSystem::Current();
    if (!text || !input) return;
    const auto& buttons = input->Bindings().controls.buttons;
    std::string label;
    if (auto it = buttons.find(button); it != buttons.end()) {
        for (Key k : it->second) {
            const std::string_view name = KeyName(k);
            if (name.substr(0, 7) != "Gamepad") {
                label = Label(name);
                break;
            }
            // The first gamepad label is only a fallback: a later key of another kind replaces it
            // and ends the search.
            if (label.empty()) label = Label(name);
        }
    }
    // A button missing from the bindings leaves the label empty, which clears the text.
    if (text->GetText() != label) text->SetText(label);
}

}  // namespace engine

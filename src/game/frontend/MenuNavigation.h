#pragma once
// Keyboard and gamepad control of a screen or panel: the arrows, Tab, the pad's cross and its left
// stick move the focus between its active buttons and sliders (left and right step a focused
// slider), Return or
// the pad's A presses the focused one, Escape or the pad's B runs Back, and Return with nothing
// focused runs Submit (the main menu plays). Only the active navigation with the highest Priority
// takes the keys, so an open panel's Escape does not also close the screen below it.
#include <string>

#include "engine/core/Binding.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace game {

class MenuNavigation : public engine::Component {
public:
    engine::Binding Back;
    engine::Binding Submit;
    int Priority = 0;
    engine::Color FocusColor{0.62f, 0.46f, 0.14f, 1.0f};  // the focused element's tint

    static void Describe(engine::Describer<MenuNavigation>& d);

    // Focus moves: +1 next, -1 previous (scripts and tests call them as a key would).
    void MoveFocus(int step);
    void PressFocused();
    void GoBack();
    // The path of the focused element, "" for none (read-only for scripts).
    std::string FocusedPath;

    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    bool OnTop() const;
    void SetFocus(engine::Component* element);
    void ClearFocus();

    engine::Ref<engine::Component> focused_;
    engine::Color focusedColour_{1.0f};
    uint64_t enabledFrame_ = 0;
    int stickX_ = 0, stickY_ = 0;  // the left stick's last direction, -1, 0 or 1
};

}  // namespace game

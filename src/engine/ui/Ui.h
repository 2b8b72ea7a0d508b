#pragma once
// Clicks on the interface from code and scripts (script step "click").
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

class Ui {
public:
    // Clicks the element's Button as a player would. Returns "" when it clicked, or why not: the
    // element is inactive in the hierarchy, has no enabled Button, is not under a canvas or its
    // canvas is disabled, is hidden (scaled or turned to nothing, or its own image or text fully
    // transparent), or is not interactable. A refused click does nothing.
    static std::string Click(SceneObject& element);
    // The same checks without clicking.
    static std::string ClickRefusal(const SceneObject& element);
    // The element's centre in window pixels (origin top-left, y down), where a pointer would press
    // it; nothing when it is not laid out on a canvas.
    static std::optional<Vec2> ScreenCentre(const SceneObject& element);
};

}  // namespace engine

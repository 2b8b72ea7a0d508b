#include "game/frontend/TouchOnly.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentSettings.h"

namespace game {

bool TouchDevice() {
    const auto& input = engine::ContentSettings::Section("input");
    return input.is_object() && input.contains("touch") && input["touch"].is_boolean() && input["touch"].get<bool>();
}

bool TouchOnly::TouchDevice() { return game::TouchDevice(); }

void TouchOnly::OnEnable() {
    if (!TouchDevice()) Object().SetActive(false);
}

}  // namespace game

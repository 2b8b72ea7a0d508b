/*
 * Switches an element's object off as it is enabled, unless the content settings report touch; a
 * non-boolean setting counts as no touch.
 */
#include "game/frontend/TouchOnly.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentSettings.h"

namespace game {

bool TouchDevice() {
    const auto& touch = engine::ContentSettings::Section("touch");
    return touch.is_boolean() && touch.get<bool>();
}

// The game:: qualifier is needed: inside the class the plain name finds this member and would
// recurse forever.
bool TouchOnly::TouchDevice() { return game::TouchDevice(); }

void TouchOnly::OnEnable() {
    if (!TouchDevice()) Object().SetActive(false);
}

}  // namespace game

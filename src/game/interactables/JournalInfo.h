#pragma once
// One journal page: its title, body text and picture (a sprite name). Scene data on the panels.
#include <string>

#include "engine/core/Reflection.h"

namespace game {

struct JournalInfo {
    std::string Title;
    std::string Body;
    std::string relatedImg;

    static void Describe(engine::Describer<JournalInfo>& d);
};

}  // namespace game

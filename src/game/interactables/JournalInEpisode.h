#pragma once
// The journals of one episode, in journal-index order.
#include <vector>

#include "engine/core/Reflection.h"
#include "game/interactables/JournalInfo.h"

namespace game {

struct JournalInEpisode {
    std::vector<JournalInfo> JI;

    static void Describe(engine::Describer<JournalInEpisode>& d);
};

}  // namespace game

#pragma once
// Journals found in one episode, one per episode index in GameData.JS.
#include <vector>

#include "engine/core/Reflection.h"

namespace game {

struct Journalsstats {
    std::vector<int> Journals;  // by journal index within the episode; 1 = found

    static void Describe(engine::Describer<Journalsstats>& d);
};

}  // namespace game

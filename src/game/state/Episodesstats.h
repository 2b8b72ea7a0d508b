#pragma once
// Per-episode statistics and progress, one per episode index in GameData.ES.
#include "engine/core/Reflection.h"

namespace game {

struct Episodesstats {
    int totallevels = 0;      // checkpoints of the episode; content only
    int levelsCompleted = 0;  // checkpoints passed, 0..totallevels; where a continued episode resumes
    int EnemiesKilledInEachEpisode = 0;  // cumulative over all plays
    int DiamondsInEachEpisode = 0;       // cumulative
    float timeSpend = 0.0f;              // seconds played, cumulative
    float Score = 0.0f;                  // cumulative pickup score

    static void Describe(engine::Describer<Episodesstats>& d);
};

}  // namespace game

/*
 * Names the per-episode counters for reflection, so that the records held in GameData.ES can be
 * read and written field by field under these keys.
 */
#include "game/state/Episodesstats.h"

namespace game {

void Episodesstats::Describe(engine::Describer<Episodesstats>& d) {
    d.Field("totallevels", &Episodesstats::totallevels);
    d.Field("levelsCompleted", &Episodesstats::levelsCompleted);
    d.Field("EnemiesKilledInEachEpisode", &Episodesstats::EnemiesKilledInEachEpisode);
    d.Field("DiamondsInEachEpisode", &Episodesstats::DiamondsInEachEpisode);
    d.Field("timeSpend", &Episodesstats::timeSpend);
    d.Field("Score", &Episodesstats::Score);
}

}  // namespace game

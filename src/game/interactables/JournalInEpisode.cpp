/*
 * Exposes an episode's journal list to reflection under the name JI.
 */
#include "game/interactables/JournalInEpisode.h"

namespace game {

void JournalInEpisode::Describe(engine::Describer<JournalInEpisode>& d) {
    d.Field("JI", &JournalInEpisode::JI);
}

}  // namespace game

#include "game/state/Journalsstats.h"

namespace game {

void Journalsstats::Describe(engine::Describer<Journalsstats>& d) {
    d.Field("Journals", &Journalsstats::Journals);
}

}  // namespace game

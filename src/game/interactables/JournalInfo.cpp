/*
 * Exposes a journal page's three text fields to reflection under their names.
 */
#include "game/interactables/JournalInfo.h"

namespace game {

void JournalInfo::Describe(engine::Describer<JournalInfo>& d) {
    d.Field("Title", &JournalInfo::Title);
    d.Field("Body", &JournalInfo::Body);
    d.Field("relatedImg", &JournalInfo::relatedImg);
}

}  // namespace game

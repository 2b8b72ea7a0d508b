/*
 * Registers the bone and its weight with the reflection system.
 */
#include "game/armed/HumanBones.h"

namespace game {

void HumanBones::Describe(engine::Describer<HumanBones>& d) {
    d.Field("bones", &HumanBones::bones);
    d.Field("Weight", &HumanBones::Weight);
}

}  // namespace game

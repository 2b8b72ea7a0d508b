/*
 * Registers the trigger's cinematic flag with reflection under its field name.
 */
#include "game/episode/LevelTriggerHandler.h"

namespace game {

void LevelTriggerHandler::Describe(engine::Describer<LevelTriggerHandler>& d) {
    d.Field("HasCinematics", &LevelTriggerHandler::HasCinematics);
}

}  // namespace game

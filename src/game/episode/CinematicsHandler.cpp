/*
 * Exposes one flag to content, which GamePlayHandler::PlayCinematics reads from the cinematic
 * object itself.
 */
#include "game/episode/CinematicsHandler.h"

namespace game {

void CinematicsHandler::Describe(engine::Describer<CinematicsHandler>& d) {
    d.Field("CannotSkipped", &CinematicsHandler::CannotSkipped);
}

}  // namespace game

/*
 * Registers a level's two object references with reflection by name.
 */
#include "game/episode/Levels.h"

namespace game {

void Levels::Describe(engine::Describer<Levels>& d) {
    d.Field("PlayerPos", &Levels::PlayerPos);
    d.Field("cinematics", &Levels::cinematics);
}

}  // namespace game

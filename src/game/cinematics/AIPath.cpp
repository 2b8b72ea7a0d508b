/*
 * Registers the route marker's three fields by name with the engine's describer.
 */
#include "game/cinematics/AIPath.h"

namespace game {

void AIPath::Describe(engine::Describer<AIPath>& d) {
    d.Field("LineColor", &AIPath::LineColor);
    d.Field("nodes", &AIPath::nodes);
    d.Field("CurrentNode", &AIPath::CurrentNode);
}

}  // namespace game

#include "game/cinematics/CinematicsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/cinematics/PlayerTwoManager.h"

namespace game {

void RegisterCinematicsTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<PlayerTwoManager>("PlayerTwoManager");
}

}  // namespace game

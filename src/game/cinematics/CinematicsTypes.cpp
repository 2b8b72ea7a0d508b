/*
 * Binds each cinematics component class to the string under which the type registry knows it, so a
 * renamed class can keep its registered string and content that uses the old name still resolves.
 */
#include "game/cinematics/CinematicsTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/cinematics/AIPath.h"
#include "game/cinematics/Audi_AIControl.h"
#include "game/cinematics/CAmLookAt.h"
#include "game/cinematics/PlayerTwoManager.h"
#include "game/cinematics/Walk.h"
#include "game/cinematics/WoodBridge.h"
#include "game/cinematics/ZombieCineWalk.h"

namespace game {

void RegisterCinematicsTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<AIPath>("AIPath");
    r.Register<Audi_AIControl>("Audi_AIControl");
    r.Register<Walk>("Walk");
    r.Register<ZombieCineWalk>("ZombieCineWalk");
    r.Register<CAmLookAt>("CAmLookAt");
    r.Register<WoodBridge>("WoodBridge");
    r.Register<PlayerTwoManager>("PlayerTwoManager");
}

}  // namespace game

#include "game/player/PlayerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerManager.h"

namespace game {

void RegisterPlayerTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<FirstPersonController>("FirstPersonController");
    r.Register<PlayerManager>("PlayerManager");
    r.Register<PlayerHealth>("PlayerHealth");
}

}  // namespace game

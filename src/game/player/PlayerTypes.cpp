#include "game/player/PlayerTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerManager.h"
#include "game/player/WeaponManager.h"

namespace game {

void RegisterPlayerTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<FirstPersonController>("FirstPersonController");
    r.Register<PlayerManager>("PlayerManager");
    r.Register<PlayerHealth>("PlayerHealth");
    // The player template carries the weapon slots, the guns and the syringe.
    RegisterWeaponTypes();
}

}  // namespace game

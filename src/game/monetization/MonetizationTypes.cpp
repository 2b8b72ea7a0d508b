/*
 * Binds the three monetization component classes to the text names the engine's type registry
 * holds them under; each string repeats its class name exactly.
 */
#include "game/monetization/MonetizationTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/monetization/MonetizationManager.h"
#include "game/monetization/ServerCalling.h"
#include "game/monetization/Velora.h"

namespace game {

void RegisterMonetizationTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<MonetizationManager>("MonetizationManager");
    r.Register<ServerCalling>("ServerCalling");
    r.Register<Velora>("Velora");
}

}  // namespace game

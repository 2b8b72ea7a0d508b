#pragma once
// Registration of the monetization subsystem's component types (advertising manager, remote
// configuration, analytics starter). Idempotent.
namespace game {

void RegisterMonetizationTypes();

}  // namespace game

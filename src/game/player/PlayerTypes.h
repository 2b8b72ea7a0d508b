#pragma once
// Registers the player's component types by name for content: "FirstPersonController",
// "PlayerManager", "PlayerHealth", and the weapon types (RegisterWeaponTypes).
namespace game {
void RegisterPlayerTypes();
}

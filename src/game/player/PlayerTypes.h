#pragma once
// Registers the player's component types by name for content: "FirstPersonController",
// "PlayerManager", "PlayerHealth".
namespace game {
void RegisterPlayerTypes();
}

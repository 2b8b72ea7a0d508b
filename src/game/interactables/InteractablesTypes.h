#pragma once
namespace game {
// Registers every level-interactable component under the name content and the player's interaction
// use to find it.
void RegisterInteractablesTypes();
}  // namespace game

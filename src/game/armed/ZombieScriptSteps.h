#pragma once
// Script steps for enemies and guns:
//   {"damage": {"target": ADDRESS, "amount": 20, "multiplier": 3}}  hits the enemy's health at once
//       (through the hit box on the target, or the AIHealth on it or its nearest ancestor), pushing
//       it along the world forward axis if the hit kills.
//   {"fire": ADDRESS}  one shot of the ShooterManager at the address (ignores the fire rate; aim
//       the camera first, e.g. with the player's "look at").
//   {"zombie_target": ADDRESS}  hands the player's PlayerManager to the zombie at the address.
namespace engine {
class ScriptRunner;
}

namespace game {

void RegisterZombieScriptSteps(engine::ScriptRunner& runner);

}  // namespace game

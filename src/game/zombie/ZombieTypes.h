#pragma once
// Registration of the zombie subsystem: its component types and the ResetAnimationBoolZombie state
// behaviour. Idempotent.
namespace game {

void RegisterZombieTypes();

}  // namespace game

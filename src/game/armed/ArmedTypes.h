#pragma once
// Registration of the armed subsystem's component types (enemy health, ragdoll, hit boxes, hit
// volumes). Idempotent.
namespace game {

void RegisterArmedTypes();

}  // namespace game

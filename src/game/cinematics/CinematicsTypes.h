#pragma once
// Registration of the cinematics subsystem's component types (actors driven in cinematics and
// levels): "AIPath", "Audi_AIControl", "Walk", "ZombieCineWalk", "CAmLookAt", "WoodBridge",
// "PlayerTwoManager". Idempotent.
namespace game {

void RegisterCinematicsTypes();

}  // namespace game

#pragma once
// Registers the cinematic actors' component types: "AIPath", "Audi_AIControl", "Walk",
// "ZombieCineWalk", "CAmLookAt", "WoodBridge".
namespace game {

void RegisterCinematicsTypes();

}  // namespace game

#pragma once
// Registration of the cinematics subsystem's component types (actors driven in cinematics and
// levels). Idempotent.
namespace game {

void RegisterCinematicsTypes();

}  // namespace game

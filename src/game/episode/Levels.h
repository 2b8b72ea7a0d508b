#pragma once
// One level (checkpoint) of an episode, scene content: where the player starts and the optional
// opening cinematic (a timeline player, whose duration sets the wait, and a CinematicsHandler).
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace game {

struct Levels {
    engine::Ref<engine::SceneObject> PlayerPos;   // the player takes its world position and rotation
    engine::Ref<engine::SceneObject> cinematics;  // optional

    static void Describe(engine::Describer<Levels>& d);
};

}  // namespace game

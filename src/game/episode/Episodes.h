#pragma once
// One episode's objects in the gameplay scene, scene content. The content keeps them inactive; set-up
// only ever activates them.
#include <string>
#include <vector>

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "game/episode/Levels.h"

namespace game {

struct Episodes {
    using Objects = std::vector<engine::Ref<engine::SceneObject>>;

    engine::Ref<engine::SceneObject> Env;
    Objects Keys;
    Objects Ammos;
    Objects LvlTriggers;  // one per level index; only the current one is active
    engine::Ref<engine::SceneObject> SpecialsEventTrigger;  // the wave trigger, optional
    Objects Weapons;
    Objects Chests;
    Objects MedicBox;
    Objects Journals;
    Objects Fuse;
    Objects Diamonds;
    Objects supportingEnemies;
    Objects Waypoints;
    engine::Ref<engine::SceneObject> Boss;  // content only
    std::string BgMusic;                    // clip name; content only
    Objects JumpScarObject;
    int Enemiesmultiplier = 1;  // copies of each wave template in the wave pool
    Objects SpawnPoints;
    std::vector<engine::TemplateRef> EnemiesPrefabs;
    engine::Ref<engine::SceneObject> SpecialEventCinematci;  // played when the wave starts
    engine::Ref<engine::SceneObject> EndPoint;               // optional
    engine::Ref<engine::SceneObject> Cat;                    // optional
    std::vector<Levels> GameLevels;                          // one per level index, 0..totallevels

    static void Describe(engine::Describer<Episodes>& d);
};

}  // namespace game

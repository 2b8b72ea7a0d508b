/*
 * Publishes an episode's object lists and settings to the reflection layer, one string name per
 * member. The names are separate from the member pointers, so a member can be renamed in code
 * while its string, and the content using it, stays the same.
 */
#include "game/episode/Episodes.h"

namespace game {

void Episodes::Describe(engine::Describer<Episodes>& d) {
    d.Field("Env", &Episodes::Env);
    d.Field("Keys", &Episodes::Keys);
    d.Field("Ammos", &Episodes::Ammos);
    d.Field("LvlTriggers", &Episodes::LvlTriggers);
    d.Field("SpecialsEventTrigger", &Episodes::SpecialsEventTrigger);
    d.Field("Weapons", &Episodes::Weapons);
    d.Field("Chests", &Episodes::Chests);
    d.Field("MedicBox", &Episodes::MedicBox);
    d.Field("Journals", &Episodes::Journals);
    d.Field("Fuse", &Episodes::Fuse);
    d.Field("Diamonds", &Episodes::Diamonds);
    d.Field("supportingEnemies", &Episodes::supportingEnemies);
    d.Field("Waypoints", &Episodes::Waypoints);
    d.Field("Boss", &Episodes::Boss);
    d.Field("BgMusic", &Episodes::BgMusic);
    d.Field("JumpScarObject", &Episodes::JumpScarObject);
    // Multiplied by the number of EnemiesPrefabs to give the wave's enemy total.
    d.Field("Enemiesmultiplier", &Episodes::Enemiesmultiplier);
    d.Field("SpawnPoints", &Episodes::SpawnPoints);
    d.Field("EnemiesPrefabs", &Episodes::EnemiesPrefabs);
    d.Field("SpecialEventCinematci", &Episodes::SpecialEventCinematci);
    d.Field("EndPoint", &Episodes::EndPoint);
    d.Field("Cat", &Episodes::Cat);
    d.Field("GameLevels", &Episodes::GameLevels);
}

}  // namespace game

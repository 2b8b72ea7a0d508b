/*
 * Fills the type registry with the episode-flow components, pairing each class with its string
 * name. A new component of this group needs both its include and a line here before content can
 * create it by name through this registration.
 */
#include "game/episode/EpisodeTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/episode/CinematicsHandler.h"
#include "game/episode/EpisodePanelHandler.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/LevelFailedPanel.h"
#include "game/episode/LevelTriggerHandler.h"
#include "game/episode/ObjSpawner.h"
#include "game/episode/PausePanelHandler.h"
#include "game/episode/SpecialEventHandler.h"
#include "game/episode/TimerScript.h"
#include "game/episode/UImanager.h"
#include "game/episode/WeaponUnlockHandler.h"
#include "game/episode/WeaponUpgrade.h"

namespace game {

// Episodes has a Describe too but is not in this list: it is a plain struct, reached through
// GamePlayHandler's GameEpisodes field rather than placed on an object.
void RegisterEpisodeTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<GamePlayHandler>("GamePlayHandler");
    r.Register<UImanager>("UImanager");
    r.Register<LevelTriggerHandler>("LevelTriggerHandler");
    r.Register<CinematicsHandler>("CinematicsHandler");
    r.Register<EpisodePanelHandler>("EpisodePanelHandler");
    r.Register<ObjSpawner>("ObjSpawner");
    r.Register<SpecialEventHandler>("SpecialEventHandler");
    r.Register<TimerScript>("TimerScript");
    r.Register<PausePanelHandler>("PausePanelHandler");
    r.Register<LevelFailedPanel>("LevelFailedPanel");
    r.Register<WeaponUnlockHandler>("WeaponUnlockHandler");
    r.Register<WeaponUpgrade>("WeaponUpgrade");
}

}  // namespace game

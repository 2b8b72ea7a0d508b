#include "game/episode/EpisodeTypes.h"

#include "engine/core/TypeRegistry.h"
#include "game/episode/CinematicsHandler.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/LevelTriggerHandler.h"
#include "game/episode/UImanager.h"

namespace game {

void RegisterEpisodeTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<GamePlayHandler>("GamePlayHandler");
    r.Register<UImanager>("UImanager");
    r.Register<LevelTriggerHandler>("LevelTriggerHandler");
    r.Register<CinematicsHandler>("CinematicsHandler");
}

}  // namespace game

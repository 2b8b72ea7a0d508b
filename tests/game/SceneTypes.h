#pragma once
// The real scenes hold components of every layer and of the subsystems above the one under test.
// Tests that load them register all of those types: the engine's always, the game's higher
// subsystems when their modules are built (NN_TEST_WITH_<SUBSYSTEM>, set by nn_game_scene_test).
#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/timeline/TimelineTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/episode/EpisodeTypes.h"
#include "game/state/StateTypes.h"
#if NN_TEST_WITH_PLAYER
#include "game/player/PlayerTypes.h"
#include "game/player/WeaponManager.h"
#endif
#if NN_TEST_WITH_INTERACTABLES
#include "game/interactables/InteractablesTypes.h"
#endif
#if NN_TEST_WITH_ZOMBIE
#include "game/zombie/ZombieTypes.h"
#endif
#if NN_TEST_WITH_ARMED
#include "game/armed/ArmedTypes.h"
#endif
#if NN_TEST_WITH_CINEMATICS
#include "game/cinematics/CinematicsTypes.h"
#endif
#if NN_TEST_WITH_MONETIZATION
#include "game/monetization/MonetizationTypes.h"
#endif

namespace gametest {

inline void RegisterSceneTypes() {
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterNavTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterTimelineTypes();
    engine::RegisterRenderTypes();
    game::RegisterStateTypes();
    game::RegisterEpisodeTypes();
#if NN_TEST_WITH_PLAYER
    game::RegisterPlayerTypes();
    game::RegisterWeaponTypes();
#endif
#if NN_TEST_WITH_INTERACTABLES
    game::RegisterInteractablesTypes();
#endif
#if NN_TEST_WITH_ZOMBIE
    game::RegisterZombieTypes();
#endif
#if NN_TEST_WITH_ARMED
    game::RegisterArmedTypes();
#endif
#if NN_TEST_WITH_CINEMATICS
    game::RegisterCinematicsTypes();
#endif
#if NN_TEST_WITH_MONETIZATION
    game::RegisterMonetizationTypes();  // the bootstrap template holds the advertising manager
#endif
}

}  // namespace gametest

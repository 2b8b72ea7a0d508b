#pragma once
// The real "GamePlay" scene on a runtime with the layers it uses, started at a chosen episode and
// level as the game would after the main menu.
#include "engine/animation/AnimationSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/timeline/TimelineSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiTypes.h"
#include "game/episode/EpisodeTypes.h"
#include "game/episode/GamePlayHandler.h"
#include "game/episode/UImanager.h"
#include "game/state/GameManager.h"
#include "game/state/GameTestRuntime.h"
#include "game/SceneTypes.h"

namespace gametest {

class EpisodeTestRuntime : public GameTestRuntime {
public:
    EpisodeTestRuntime() {
        RegisterSceneTypes();
        runtime->AddSubsystem(std::make_unique<engine::PhysicsSystem>());
        runtime->AddSubsystem(std::make_unique<engine::TimelineSystem>());
        runtime->AddSubsystem(std::make_unique<engine::TweenSystem>());
        quality = runtime->AddSubsystem(std::make_unique<engine::QualitySettings>());
    }

    // Bootstrap as a run past the splash does, let the game manager make its first selection, then
    // select and load the gameplay scene and run its set-up frame.
    // The episodes hold zombies and animals: navigation and animation run as in the game (a test may
    // have added its own before).
    bool StartGamePlay(int episode, int level) {
        if (!runtime->Find<engine::NavSystem>()) runtime->AddSubsystem(std::make_unique<engine::NavSystem>());
        if (!runtime->Find<engine::AnimationSystem>())
            runtime->AddSubsystem(std::make_unique<engine::AnimationSystem>());
        Bootstrap();
        Frames(1);
        game::GameManager* gm = game::GameManager::instance();
        if (!gm) return false;
        gm->EpisodeSelected = episode;
        gm->LevelSelected = level;
        if (!LoadScene("GamePlay")) return false;
        Frames(1);
        return game::GamePlayHandler::Instance() && game::UImanager::Instance();
    }

    game::GamePlayHandler& Handler() { return *game::GamePlayHandler::Instance(); }
    game::UImanager& Ui() { return *game::UImanager::Instance(); }
    engine::SceneObject* Find(const std::string& path) { return runtime->GetWorld().FindPath(path); }
    bool Active(const std::string& path) {
        engine::SceneObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    bool Active(const engine::Ref<engine::SceneObject>& o) { return o && o->ActiveInHierarchy(); }
    bool ControlsOn() { return Handler().PLayerControls && Handler().PLayerControls->IsActiveAndEnabled(); }
    engine::SceneObject& Player() { return *Handler().Player.Get(); }
    engine::Vec3 StartOf(int episode, int level) {
        return Find("Episodes/Episode" + std::to_string(episode) + "/PlayerStarts/Level" +
                    std::to_string(level))
            ->Transform()
            .Position();
    }

    engine::QualitySettings* quality = nullptr;
};

}  // namespace gametest

#pragma once
// The cinematics fixture scene (or any scene) on a runtime with physics, navigation, animation and
// timelines, as the program runs it.
#include <memory>
#include <string>

#include "engine/animation/AnimationSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/timeline/TimelineSystem.h"
#include "engine/tween/TweenSystem.h"
#include "game/SceneTypes.h"
#include "game/state/GameManager.h"
#include "game/state/GameTestRuntime.h"

namespace gametest {

class CinematicsRuntime : public GameTestRuntime {
public:
    CinematicsRuntime() {
        RegisterSceneTypes();
        runtime->AddSubsystem(std::make_unique<engine::PhysicsSystem>());
        runtime->AddSubsystem(std::make_unique<engine::NavSystem>());
        runtime->AddSubsystem(std::make_unique<engine::AnimationSystem>());
        runtime->AddSubsystem(std::make_unique<engine::TimelineSystem>());
        runtime->AddSubsystem(std::make_unique<engine::TweenSystem>());
    }
    engine::World& W() { return runtime->GetWorld(); }
    engine::SceneObject* Find(const std::string& path) { return W().FindPath(path); }
    template <class T>
    T* On(const std::string& path) {
        engine::SceneObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // The run's game manager at a level of an episode, then the fixture.
    bool StartFixture(int level = 0) {
        Bootstrap();
        Frames(1);
        game::GameManager* gm = game::GameManager::instance();
        if (!gm) return false;
        gm->LevelSelected = level;
        return LoadScene("CinematicsFixture");
    }
};

}  // namespace gametest

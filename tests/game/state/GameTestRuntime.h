#pragma once
// A runtime set up as the program sets up a run, for the game's unit tests: memory store, null audio,
// the singleton states, the real content folder, the log captured. Layers a test needs beyond these
// (tweens, timeline, physics, render) are added by the test's own fixture.
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/content/AssetLibrary.h"
#include "engine/content/ContentRoot.h"
#include "engine/content/ContentScenes.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/StoreService.h"
#include "engine/timeline/TimelineTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/state/GameData.h"
#include "game/state/SingletonStates.h"
#include "game/state/StateTypes.h"
#if NN_TEST_WITH_MONETIZATION
#include "game/monetization/MonetizationTypes.h"
#endif

#if NN_TEST_WITH_FRONTEND
#include "engine/ui/UiTypes.h"
#include "game/frontend/FrontendTypes.h"
#endif

namespace gametest {

constexpr float kFrame = 1.0f / 60.0f;

class GameTestRuntime {
public:
    // `diskStore`, when given, replaces the memory store (then `store` is null).
    explicit GameTestRuntime(std::unique_ptr<engine::KeyValueStore> diskStore = nullptr) {
        engine::Log::SetConsole(false);
        engine::ContentRoot::Set("content");
        // The record asset is shared for a run and changed in place: every test is a fresh run.
        // Templates are only read, so their parsed files are kept across tests.
        engine::AssetLibrary::Clear();
        game::RegisterStateTypes();
        engine::RegisterUiTypes();  // the bootstrap template holds the save notice canvas
#if NN_TEST_WITH_MONETIZATION
        game::RegisterMonetizationTypes();  // the bootstrap template holds the advertising manager
#endif
        engine::RegisterAudioTypes();
        engine::RegisterTimelineTypes();
#if NN_TEST_WITH_FRONTEND
        engine::RegisterUiTypes();
        game::RegisterFrontendTypes();
#endif
        runtime = std::make_unique<engine::Runtime>();
        if (diskStore) {
            runtime->AddSubsystem(std::make_unique<engine::StoreService>(std::move(diskStore)));
        } else {
            auto owned = std::make_unique<engine::MemoryStore>();
            store = owned.get();
            runtime->AddSubsystem(std::make_unique<engine::StoreService>(std::move(owned)));
        }
        game::SingletonStates::Install(*runtime);
        runtime->AddSubsystem(std::make_unique<engine::AudioSystem>());
        runtime->Scenes().SetSource(&scenes);
    }
    ~GameTestRuntime() {
        runtime.reset();
        engine::Log::SetConsole(true);
    }

    engine::Runtime& Rt() { return *runtime; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Frame(kFrame);
    }
    // Runs frames until `seconds` of unscaled time have passed.
    void Seconds(double seconds) {
        const double end = engine::Time::RealTime() + seconds - 1e-9;
        while (engine::Time::RealTime() < end) runtime->Frame(kFrame);
    }
    // Loads a content scene at once (as the end of a frame would).
    bool LoadScene(const std::string& name) {
        if (!runtime->Scenes().Load(name)) return false;
        runtime->Scenes().ApplyPending();
        return runtime->Scenes().ActiveSceneName() == name;
    }
    // The objects the first scene holds for the whole run, as the program creates them.
    engine::SceneObject* Bootstrap() {
        auto tmpl = engine::TemplateLibrary::Get("bootstrap");
        engine::SceneObject* o = engine::Instantiate(tmpl);
        if (o) runtime->Scenes().KeepAcrossScenes(o);
        return o;
    }
    std::shared_ptr<game::GameData> Record() { return engine::AssetLibrary::Get<game::GameData>("gamedata"); }

    engine::CaptureSink log;  // declared before the runtime: shutdown still writes to it
    std::unique_ptr<engine::Runtime> runtime;
    engine::MemoryStore* store = nullptr;
    engine::ContentScenes scenes;
};

}  // namespace gametest

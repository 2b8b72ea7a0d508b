// One frame of the player among 500 static colliders: the interaction ray, the movement physics step
// (ground sphere cast, controller sweep and slide, step cycle, head bob) and the flags, with the
// player walking and turning in a circle so it keeps meeting obstacles. The runtime has only the
// layers the player uses (input, physics), so the figure is the player's frame and the physics step.
// Goal: under 20 us per frame.
//
// BM_PlayerFrame: Runtime::Frame(0.02) = one physics step per frame.
// BM_InteractionRay: PlayerManager::OnFrame alone (the 2.5-unit ray and the tag comparisons).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "game/player/FirstPersonController.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerTypes.h"

namespace {

using namespace engine;

struct PlayerScene {
    PlayerScene() {
        Log::SetConsole(false);
        game::RegisterPlayerTypes();
        runtime = std::make_unique<Runtime>();
        runtime->AddSubsystem(std::make_unique<InputSystem>());
        runtime->AddSubsystem(std::make_unique<PhysicsSystem>(PhysicsSettings{.settingsPath = ""}));
        World& w = runtime->GetWorld();
        SceneObject* ground = w.CreateObject("Ground");
        ground->Transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
        // 500 static boxes around the player, some of them tagged as interactables.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-60.0f, 60.0f), size(0.5f, 2.5f);
        const char* tags[] = {"Untagged", "Door", "Key", "Ammo", "Untagged"};
        for (int i = 0; i < 500; ++i) {
            SceneObject* o = w.CreateObject("Box");
            o->SetTag(tags[i % 5]);
            o->SetLayer(i % 2 ? 4 : 6);
            const Vec3 p{pos(rng), size(rng) / 2, pos(rng)};
            o->Transform().SetPosition(glm::length(Vec3(p.x, 0, p.z)) < 4 ? p + Vec3(8, 0, 8) : p);
            o->AddComponent<BoxCollider>()->SetSize({size(rng), size(rng), size(rng)});
        }
        auto root = std::make_unique<SceneObject>("Player");
        root->SetTag("Player");
        root->SetLayer(1);
        root->Transform().SetPosition({0, 1, 0});
        SceneObject* cam = root->AdoptChild(std::make_unique<SceneObject>("PlayerCam"));
        cam->SetTag("MainCamera");
        cam->Transform().SetLocalPosition({0, 0.7f, 0});
        cam->AddComponent<Camera>();
        root->AddComponent<CharacterController>();
        root->AddComponent<AudioSource>();
        auto* fps = root->AddComponent<game::FirstPersonController>();
        fps->m_FootstepSounds = {"a", "b"};
        fps->m_UseFovKick = false;
        pm = root->AddComponent<game::PlayerManager>();
        pm->ignoreLayer = 1 << 1;
        w.Attach(std::move(root));
        for (int i = 0; i < 5; ++i) runtime->Frame(0.02f);
        Input::SetScriptedAxis("Vertical", 1.0f, 1e6f);
        Input::SetScriptedAxis("Mouse X", 0.5f, 1e6f);
    }
    ~PlayerScene() {
        runtime.reset();
        Log::SetConsole(true);
    }
    std::unique_ptr<Runtime> runtime;
    game::PlayerManager* pm = nullptr;
};

void BM_PlayerFrame(benchmark::State& state) {
    PlayerScene s;
    for (auto _ : state) s.runtime->Frame(0.02f);
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlayerFrame);

void BM_InteractionRay(benchmark::State& state) {
    PlayerScene s;
    for (auto _ : state) s.pm->OnFrame();
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InteractionRay);

}  // namespace

namespace {
// The same frame with the player object inactive: what the runtime and the physics step cost alone.
void BM_FrameWithoutPlayer(benchmark::State& state) {
    PlayerScene s;
    s.pm->Object().SetActive(false);
    for (auto _ : state) s.runtime->Frame(0.02f);
}
BENCHMARK(BM_FrameWithoutPlayer);

// The movement step alone (sphere cast, sweep and slide, step cycle, head bob), outside the frame.
void BM_MovementStep(benchmark::State& state) {
    PlayerScene s;
    auto* fps = s.pm->Object().GetComponent<game::FirstPersonController>();
    for (auto _ : state) fps->OnPhysicsStep();
}
BENCHMARK(BM_MovementStep);
}  // namespace

namespace {
// The player standing still (no stick, no look): the frame's fixed cost of a live player.
void BM_PlayerFrameStanding(benchmark::State& state) {
    PlayerScene s;
    Input::SetScriptedAxis("Vertical", 0.0f, 1e6f);
    Input::SetScriptedAxis("Mouse X", 0.0f, 1e6f);
    for (auto _ : state) s.runtime->Frame(0.02f);
}
BENCHMARK(BM_PlayerFrameStanding);
}  // namespace

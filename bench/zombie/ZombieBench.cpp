// A horde pursuing the player on a navmesh: the cost of one frame carrying one physics step (the
// zombies' states, the crowd, the kinematic ragdoll bodies following the pose, the animation), with
// the per-zombie split into perception, states, navigation and animation. Zombies come from the
// content template; they chase slowly so that none reaches the player during a run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/content/AssetLibrary.h"
#include "engine/content/ContentRoot.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/StoreService.h"
#include "game/armed/AIHealth.h"
#include "game/armed/ArmedTypes.h"
#include "game/zombie/PursueTargetState.h"
#include "game/zombie/ZombieManager.h"
#include "game/zombie/ZombieTypes.h"

namespace {

class Marker : public engine::Component {  // stands in for the player's PlayerManager
public:
    static void Describe(engine::Describer<Marker>&) {}
};

struct Horde {
    std::unique_ptr<engine::Runtime> runtime;
    engine::NavSystem* nav = nullptr;
    engine::PhysicsSystem* physics = nullptr;
    std::vector<game::ZombieManager*> zombies;

    explicit Horde(int count) {
        engine::Log::SetConsole(false);
        engine::ContentRoot::Set(NN_SOURCE_DIR "/content");
        engine::RegisterPhysicsTypes();
        engine::RegisterNavTypes();
        engine::RegisterAnimationTypes();
        engine::RegisterAudioTypes();
        engine::RegisterRenderTypes();
        game::RegisterZombieTypes();
        game::RegisterArmedTypes();
        engine::TypeRegistry::Instance().Register<Marker>("PlayerManager");
        runtime = std::make_unique<engine::Runtime>();
        runtime->AddSubsystem(std::make_unique<engine::StoreService>(std::make_unique<engine::MemoryStore>()));
        physics = runtime->AddSubsystem(std::make_unique<engine::PhysicsSystem>(
            engine::PhysicsSettings{.settingsPath = NN_SOURCE_DIR "/content/settings.json"}));
        nav = runtime->AddSubsystem(std::make_unique<engine::NavSystem>());
        runtime->AddSubsystem(std::make_unique<engine::AnimationSystem>(
            engine::AnimationSystemDef{.controllerDirectory = NN_SOURCE_DIR "/content/controllers"}));
        engine::World& w = runtime->GetWorld();
        auto* ground = w.CreateObject("Ground");
        ground->SetLayer(3);
        ground->Transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({260, 1, 260});
        nav->BuildFromScene();
        auto* player = w.CreateObject("Player");
        player->SetLayer(1);
        player->Transform().SetPosition({0, 0.9f, 0});
        player->AddComponent<engine::CapsuleCollider>();
        auto* target = player->AddComponent<Marker>();

        auto tmpl = engine::TemplateLibrary::Get("zombie");
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        for (int i = 0; i < count; ++i) {
            // A square ring of zombies 40..110 m out, spaced 2.5 m.
            const float x = -110.0f + 220.0f * static_cast<float>(i % side) / static_cast<float>(side);
            const float z = 40.0f + 70.0f * static_cast<float>(i / side) / static_cast<float>(side);
            engine::SceneObject* o = engine::Instantiate(tmpl, {x, 0, z}, engine::EulerDegrees({0, 180, 0}));
            auto* zm = o->GetComponent<game::ZombieManager>();
            zm->ChaseSpeed = 0.4f;
            zm->currentTarget = target;
            zombies.push_back(zm);
        }
        for (int i = 0; i < 10; ++i) runtime->Frame(0.02f);  // first frames, crowd placement, paths
        for (auto* zm : zombies) zm->currentState = zm->ChaseState.Get();
        for (int i = 0; i < 50; ++i) runtime->Frame(0.02f);
    }
};

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_HordeStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Horde h(n);
    // The second argument: every how many-th zombie is shot dead first, so ragdolls (dynamic
    // bodies) fall and lie among the others and bring nearby body parts into the simulation.
    if (const int every = static_cast<int>(state.range(1)); every > 0) {
        for (size_t i = 0; i < h.zombies.size(); i += static_cast<size_t>(every))
            if (auto* health = h.zombies[i]->GetComponent<game::AIHealth>()) health->Die({0, 0, -1});
        for (int i = 0; i < 400; ++i) h.runtime->Frame(0.02f);  // they fall and come to rest
    }
    double perception = 0, states = 0, navigation = 0, animation = 0, physics = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        h.runtime->Frame(0.02f);  // exactly one fixed step
        const auto& t = h.runtime->Timings();
        const auto& nt = h.nav->LastStepTimings();
        navigation += nt.retarget + nt.crowd + nt.sync;
        animation += t.animation;
        physics += t.physics;
        ++steps;
        state.PauseTiming();
        // The states' own share (the zombies' physics-step hook), and what perception would add.
        engine::Physics::SyncTransforms();  // the pose sync belongs to physics, not to perception
        auto a = Clock::now();
        for (auto* zm : h.zombies) zm->CheckVisibility(*zm);
        auto b = Clock::now();
        perception += Ms(b - a);
        state.ResumeTiming();
    }
    // States: the physics phase minus the crowd step and the physics simulation of the bodies is
    // not separable from outside, so time the state ticks on their own once per iteration count.
    {
        auto a = Clock::now();
        for (int i = 0; i < 50; ++i)
            for (auto* zm : h.zombies) zm->currentState->Tick(*zm);
        states = Ms(Clock::now() - a) / 50.0;
    }
    const double perZombie = 1000.0 / n;  // ms -> us per zombie
    state.counters["zombies"] = n;
    state.counters["perception_us_per_zombie"] = perception / steps * perZombie;
    state.counters["states_us_per_zombie"] = states * perZombie;
    state.counters["navigation_us_per_zombie"] = navigation / steps * perZombie;
    state.counters["animation_us_per_zombie"] = animation / steps * perZombie;
    state.counters["physics_phase_ms"] = physics / steps;
    state.counters["on_navmesh"] = h.nav->AgentsOnNavMesh();
    // Living zombies' body parts are kinematic: none is near a dynamic body, so Bullet steps none.
    state.counters["body_parts"] = static_cast<double>(h.physics->BodyCount());
    state.counters["simulated_bodies"] = static_cast<double>(h.physics->SimulatedBodyCount());
}
BENCHMARK(BM_HordeStep)
    ->Args({100, 0})
    ->Args({500, 0})
    ->Args({500, 10})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

}  // namespace

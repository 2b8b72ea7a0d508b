// Armed agents in a fight: the per-frame cost of 50 ranged agents chasing the player and shooting
// (the state machine, perception-free chase and shooting states, the bullets they advance, the
// locomotion feed and the iterative upper-body aim after animation), and the cost of one step of a
// gun with 1000 bullets in flight among level geometry. Agents come from the content template.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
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
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/store/MemoryStore.h"
#include "engine/store/StoreService.h"
#include "game/armed/AIAgent.h"
#include "game/armed/AILocumotion.h"
#include "game/armed/ArmedTypes.h"
#include "game/armed/RayCastShooting.h"
#include "game/armed/WeaponIK.h"
#include "game/zombie/ZombieTypes.h"

namespace {

class Marker : public engine::Component {  // stands in for the player's PlayerManager
public:
    bool IsDead = false;
    static void Describe(engine::Describer<Marker>& d) { d.Field("IsDead", &Marker::IsDead); }
};

struct Arena {
    std::unique_ptr<engine::Runtime> runtime;
    engine::NavSystem* nav = nullptr;

    Arena() {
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
        runtime->AddSubsystem(
            std::make_unique<engine::StoreService>(std::make_unique<engine::MemoryStore>()));
        runtime->AddSubsystem(std::make_unique<engine::PhysicsSystem>(
            engine::PhysicsSettings{.settingsPath = NN_SOURCE_DIR "/content/settings.json"}));
        nav = runtime->AddSubsystem(std::make_unique<engine::NavSystem>());
        runtime->AddSubsystem(std::make_unique<engine::AnimationSystem>(
            engine::AnimationSystemDef{.controllerDirectory = NN_SOURCE_DIR "/content/controllers"}));
        engine::World& w = runtime->GetWorld();
        auto* ground = w.CreateObject("Ground");
        ground->SetLayer(3);
        ground->Transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
        // Crates and wall pieces on the obstacle layer, as in the episodes.
        for (int i = 0; i < 200; ++i) {
            auto* c = w.CreateObject("Crate");
            c->SetLayer(4);
            const float a = static_cast<float>(i) * 2.39996f;
            const float r = 30.0f + static_cast<float>(i % 40) * 1.5f;
            c->Transform().SetPosition({r * std::cos(a), 1, r * std::sin(a)});
            c->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
        }
        nav->BuildFromScene();
    }
};

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Every agent's own per-frame work, run by hand while the world's frame (animation, crowd, physics)
// is paused from the timing: the agents' and aim components are switched off so the frame does not
// run them a second time.
void BM_AgentsChasingAndShooting(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Arena arena;
    engine::World& w = arena.runtime->GetWorld();
    auto* player = w.CreateObject("Player");
    player->SetTag("Player");
    player->SetLayer(1);
    player->Transform().SetPosition({0, 1, 0});
    player->AddComponent<engine::CapsuleCollider>();
    player->AddComponent<Marker>();
    auto tmpl = engine::TemplateLibrary::Get("agent_ranged");
    std::vector<game::AIAgent*> agents;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float r = 14.0f + static_cast<float>(i % 3);
        engine::SceneObject* o =
            engine::Instantiate(tmpl, {r * std::cos(a), 0, r * std::sin(a)}, engine::EulerDegrees({0, 0, 0}));
        agents.push_back(o->GetComponent<game::AIAgent>());
    }
    for (int i = 0; i < 5; ++i) arena.runtime->Frame(1.0f / 60.0f);
    for (auto* a : agents) a->ChasePlayer();
    for (int i = 0; i < 30; ++i) arena.runtime->Frame(1.0f / 60.0f);
    std::vector<game::AILocumotion*> feeds;
    std::vector<game::WeaponIK*> aims;
    int attacking = 0;
    for (auto* a : agents) {
        attacking += a->StateId() == game::AIStateID::Attack;
        a->SetEnabled(false);
        feeds.push_back(a->Object().GetComponent<game::AILocumotion>());
        feeds.back()->SetEnabled(false);
        aims.push_back(a->WeaponAimming.Get());
        aims.back()->SetEnabled(false);
    }
    double agentMs = 0;
    int64_t frames = 0;
    size_t bullets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        arena.runtime->Frame(1.0f / 60.0f);  // animation, crowd, physics: not the agents' own cost
        state.ResumeTiming();
        const auto t0 = Clock::now();
        for (auto* a : agents) a->OnFrame();
        for (auto* f : feeds) f->OnFrame();
        for (auto* ik : aims) ik->OnAfterAnimation();
        agentMs += Ms(Clock::now() - t0);
        ++frames;
        for (auto* a : agents) bullets += a->WeaponShooting->bullets.size();
    }
    state.counters["agents"] = n;
    state.counters["attacking"] = attacking;
    state.counters["agents_ms_per_frame"] = agentMs / static_cast<double>(frames);
    state.counters["bullets_in_flight"] = static_cast<double>(bullets) / static_cast<double>(frames);
}
BENCHMARK(BM_AgentsChasingAndShooting)->Arg(50)->Unit(benchmark::kMicrosecond)->Iterations(600);

// One gun, `n` bullets fanned out over the arena and the sky; none expires, most fly on, those that
// meet a crate or the ground stop and are replaced so the count stays put.
void BM_BulletsInFlight(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Arena arena;
    engine::World& w = arena.runtime->GetWorld();
    auto* gunObject = w.CreateObject("Gun");
    gunObject->Transform().SetPosition({0, 1.5f, 0});
    auto* gun = gunObject->AddComponent<game::RayCastShooting>();
    gun->MaxLifeTime = 1e9f;
    gun->BulletSpeed = 300.0f;
    gun->BulletDrop = 9.81f;
    arena.runtime->Frame(1.0f / 60.0f);
    auto refill = [&] {
        for (int i = static_cast<int>(gun->bullets.size()); i < n; ++i) {
            const float a = static_cast<float>(i) * 2.39996f;
            const float up = -0.08f + 0.3f * static_cast<float>(i % 7) / 7.0f;  // some meet crates and ground
            const engine::Vec3 dir = glm::normalize(engine::Vec3(std::cos(a), up, std::sin(a)));
            gun->StartFiring(gunObject->Transform().Position() + dir * 10.0f);
        }
    };
    refill();
    int64_t hits = 0;
    for (auto _ : state) {
        gun->UpdateBullets(1.0f / 60.0f);
        state.PauseTiming();
        hits += n - static_cast<int64_t>(gun->bullets.size());
        refill();
        state.ResumeTiming();
    }
    state.counters["bullets"] = n;
    state.counters["stopped_per_step"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BulletsInFlight)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

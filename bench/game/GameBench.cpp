// The real game's frame with a horde: the program's own services and types, the real "GamePlay"
// scene (player, canvas, episode content) and N zombies from the shipped template on an enlarged
// arena, roaming, crowding round and attacking the player. Frames run at the program's headless 1/60 s,
// so about five physics steps pass in every six frames, as in play. Reported: ms per frame, us per
// zombie, the frame's phases, and (BM_RawLibraries) what raw Bullet and raw Detour cost doing the
// same work: the same crowd update, the same moved kinematic body parts, the same perception queries.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "ContentLocator.h"
#include "ThreadCpu.h"
#include "Registration.h"
#include "engine/content/ContentRoot.h"
#include "engine/content/ContentScenes.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/armed/AIHealth.h"
#include "game/episode/GamePlayHandler.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerManager.h"
#include "game/zombie/PursueTargetState.h"
#include "game/zombie/ZombieManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One run of the program's composition in the gameplay scene.
struct Game {
    std::unique_ptr<engine::Runtime> runtime;
    engine::ContentScenes scenes;
    std::vector<game::ZombieManager*> zombies;
    engine::SceneObject* player = nullptr;
    game::PlayerHealth* health = nullptr;
    std::string data;  // the store's directory

    // episode < 0: the gameplay scene as a fresh store opens it; else as it opens with `episode`
    // the highest one unlocked (the one it then plays).
    explicit Game(int episode = -1) {
        engine::Log::SetConsole(false);
        // Every run of a case meets the same horde, whatever ran before it in the process.
        // NN_BENCH_SEED picks another one (a horde settles very differently from seed to seed).
        const char* seed = std::getenv("NN_BENCH_SEED");
        engine::Random::Seed(seed ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : 22u);
        const auto content = ninenights::LocateContent("");
        engine::ContentRoot::Set(content.dir);
        ninenights::RegisterAllTypes();
        runtime = std::make_unique<engine::Runtime>();
        runtime->Scenes().SetSource(&scenes);
        // One store per process: runs side by side (a before and an after) do not share it.
        data = (fs::temp_directory_path() / ("nn-bench-game-" + std::to_string(getpid()))).string();
        fs::remove_all(data);
        ninenights::InstallServices(*runtime, {.headless = true, .dataDir = data, .adOverrides = {}, .silent = true},
                                    nlohmann::ordered_json::object());
        if (episode >= 0) ninenights::ApplyScriptRecord({{"record", {{"EpisodeCompleted", episode}}}});
        if (auto boot = engine::TemplateLibrary::Get("bootstrap"))
            if (auto* o = engine::Instantiate(boot)) runtime->Scenes().KeepAcrossScenes(o);
        runtime->Scenes().Load("GamePlay");
        runtime->Scenes().ApplyPending();
        Frames(30);
        game::GamePlayHandler::SkipLevelEvent().Invoke();  // past the opening cinematic
        Frames(240);
        if (auto* pm = FindPlayerManager()) player = &pm->Object();
        if (player) health = player->GetComponent<game::PlayerHealth>();
    }
    ~Game() {
        ninenights::ShutdownServices(*runtime);
        runtime.reset();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    static game::PlayerManager* FindPlayerManager() {
        game::PlayerManager* found = nullptr;
        engine::World::Current().ForEachObject([&](engine::SceneObject& o) {
            if (auto* pm = o.GetComponent<game::PlayerManager>(); pm && o.ActiveInHierarchy()) found = pm;
            return found == nullptr;
        });
        return found;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (health) health->CurrentHealth = health->MaxHealth;  // the player stands its ground
            runtime->Frame(kFrame);
        }
    }

    // An arena far from the episodes' content: ground, four walls, the player in the middle and N
    // zombies in a ring 12..40 m out, already pursuing.
    void AddHorde(int count) {
        engine::World& w = runtime->GetWorld();
        const engine::Vec3 centre(2000, 0, 0);
        auto* arena = w.CreateObject("Arena");
        auto box = [&](const char* name, engine::Vec3 pos, engine::Vec3 size, int layer) {
            auto* o = w.CreateObject(name);
            o->Transform().SetParent(&arena->Transform());
            o->SetLayer(layer);
            o->Transform().SetPosition(centre + pos);
            o->AddComponent<engine::BoxCollider>()->SetSize(size);
        };
        box("Ground", {0, -0.5f, 0}, {120, 1, 120}, 3);
        box("WallN", {0, 2, 60}, {120, 4, 1}, 4);
        box("WallS", {0, 2, -60}, {120, 4, 1}, 4);
        box("WallE", {60, 2, 0}, {1, 4, 120}, 4);
        box("WallW", {-60, 2, 0}, {1, 4, 120}, 4);
        if (auto* nav = runtime->Find<engine::NavSystem>()) nav->BuildFromScene();
        if (player) player->Transform().SetPosition(centre + engine::Vec3(0, 1, 0));
        auto tmpl = engine::TemplateLibrary::Get("zombie");
        game::PlayerManager* target = player ? player->GetComponent<game::PlayerManager>() : nullptr;
        for (int i = 0; i < count; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count) * 7.0f;
            const float r = 12.0f + 28.0f * static_cast<float>(i) / static_cast<float>(count);
            const engine::Vec3 at = centre + engine::Vec3(std::cos(a) * r, 0, std::sin(a) * r);
            engine::SceneObject* o = engine::Instantiate(tmpl, at, engine::EulerDegrees({0, 0, 0}));
            auto* zm = o->GetComponent<game::ZombieManager>();
            zm->PlayerPrefValue.clear();
            zm->currentTarget = target;
            zombies.push_back(zm);
        }
        Frames(10);
        for (auto* zm : zombies) zm->currentState = zm->ChaseState.Get();
        Frames(600);  // ten seconds: they close in, crowd round and attack
    }
};

void Report(benchmark::State& state, const std::vector<double>& frames, double cpu, const engine::FrameTimings& sum,
            int n) {
    double total = 0;
    for (double f : frames) total += f;
    const double perFrame = total / static_cast<double>(frames.size());
    const double cpuPerFrame = cpu / static_cast<double>(frames.size());
    state.counters["ms_per_frame"] = perFrame;
    state.counters["cpu_ms_per_frame"] = cpuPerFrame;
    if (n > 0) state.counters["us_per_zombie"] = perFrame * 1000.0 / n;
    if (n > 0) state.counters["cpu_us_per_zombie"] = cpuPerFrame * 1000.0 / n;
    const double k = 1.0 / static_cast<double>(frames.size());
    state.counters["physics_ms"] = sum.physics * k;
    state.counters["scripts_ms"] = sum.scripts * k;
    state.counters["animation_ms"] = sum.animation * k;
    state.counters["routines_ms"] = sum.routines * k;
    state.counters["other_ms"] = (sum.input + sum.tweens + sum.render + sum.end) * k;
}

void Accumulate(engine::FrameTimings& sum, const engine::FrameTimings& t) {
    sum.input += t.input;
    sum.physics += t.physics;
    sum.scripts += t.scripts;
    sum.routines += t.routines;
    sum.animation += t.animation;
    sum.tweens += t.tweens;
    sum.render += t.render;
    sum.end += t.end;
}

void BM_GameHorde(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Game g;
    if (n > 0) g.AddHorde(n);
    std::vector<double> frames;
    engine::FrameTimings sum;
    double cpu = 0;
    for (auto _ : state) {
        if (g.health) g.health->CurrentHealth = g.health->MaxHealth;
        const auto a = Clock::now();
        const double c = bench::ThreadCpuMs();
        g.runtime->Frame(kFrame);
        cpu += bench::ThreadCpuMs() - c;
        frames.push_back(Ms(Clock::now() - a));
        Accumulate(sum, g.runtime->Timings());
    }
    Report(state, frames, cpu, sum, n);
    int chasing = 0;
    for (auto* zm : g.zombies) chasing += zm->currentState.Get() == static_cast<game::State*>(zm->ChaseState.Get()) ? 1 : 0;
    int killed = 0;
    for (auto* zm : g.zombies)
        if (auto* h = zm->Object().GetComponent<game::AIHealth>(); h && h->Killed) ++killed;
    state.counters["zombies"] = n;
    state.counters["pursuing"] = chasing;
    state.counters["killed"] = killed;
    if (auto* ps = g.runtime->Find<engine::PhysicsSystem>())
        state.counters["simulated_bodies"] = static_cast<double>(ps->SimulatedBodyCount());
}
// N = 0: the gameplay scene alone, no horde.
BENCHMARK(BM_GameHorde)->Arg(0)->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->Iterations(300)->Unit(benchmark::kMillisecond);

// A full episode as played: its own content (enemies, interactables, cinematics' actors), the player
// and the interface, past the opening; the frame is timed while its enemies roam and the player
// stands where the episode puts it. Counters: ms per frame and the frame's phases.
void BM_Episode(benchmark::State& state) {
    Game g(static_cast<int>(state.range(0)));
    std::vector<double> frames;
    engine::FrameTimings sum;
    double cpu = 0;
    for (auto _ : state) {
        if (g.health) g.health->CurrentHealth = g.health->MaxHealth;
        const auto a = Clock::now();
        const double c = bench::ThreadCpuMs();
        g.runtime->Frame(kFrame);
        cpu += bench::ThreadCpuMs() - c;
        frames.push_back(Ms(Clock::now() - a));
        Accumulate(sum, g.runtime->Timings());
    }
    Report(state, frames, cpu, sum, 0);
    int enemies = 0;
    engine::World::Current().ForEachObject([&](engine::SceneObject& o) {
        if (o.ActiveInHierarchy() && o.GetComponent<game::AIHealth>()) ++enemies;
        return true;
    });
    state.counters["enemies"] = enemies;
    if (auto* ps = g.runtime->Find<engine::PhysicsSystem>())
        state.counters["colliders"] = static_cast<double>(ps->ColliderCount());
}
BENCHMARK(BM_Episode)->DenseRange(0, 8)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

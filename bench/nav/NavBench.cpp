// Navigation costs: navmesh build of a 200 x 200 m level with 100 obstacles, and a crowd of N agents
// chasing a moving target through our layer and through raw DetourCrowd, side by side in the same
// run (each step of ours is followed by the same step of the raw crowd, so machine noise hits both).
//
// The raw crowd is what game code would do on DetourCrowd directly: every step it asks every agent
// to move to the target's navmesh point (requestMoveTarget) and updates. Ours is what the game does:
// every step each NavAgent gets SetDestination(target), then the NavSystem step runs (destination
// queue, parameter sync, the same dtCrowd::update, pose write-back into the transforms).
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/internal/CrowdInternal.h"
#include "engine/nav/internal/DetourInternal.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = Time::kFixedStep;
constexpr int kChaseSteps = 1500;  // 30 s of game time: agents cross the level and close in

// 200 x 200 m floor and 100 boxes 1.5..8 m wide, 1.5..4 m tall, turned at random.
NavGeometry BenchLevel() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-95.0f, 95.0f), size(1.5f, 8.0f), tall(1.5f, 4.0f),
        yaw(0.0f, 6.2832f);
    NavGeometry g;
    g.AddFloor(Vec3(0.0f), 200.0f, 200.0f);
    for (int i = 0; i < 100; ++i) {
        const float h = tall(rng);
        g.AddBox(NavBox{Vec3(pos(rng), h * 0.5f, pos(rng)), glm::angleAxis(yaw(rng), kUp),
                        Vec3(size(rng) * 0.5f, h * 0.5f, size(rng) * 0.5f)});
    }
    return g;
}

const NavMeshData& SharedMesh() {
    static std::unique_ptr<NavMeshData> mesh = NavMeshBuilder::Build(BenchLevel(), NavBuildSettings{});
    return *mesh;
}

// The target walks a circle of 50 m radius at 2 m/s.
Vec3 TargetAt(float t) {
    const float a = t * 2.0f / 50.0f;
    return Vec3(50.0f * std::cos(a), 0.0f, 50.0f * std::sin(a));
}

std::vector<Vec3> SpawnPoints(int n) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-98.0f, 98.0f);
    std::vector<Vec3> out;
    while (static_cast<int>(out.size()) < n)
        if (auto hit = SharedMesh().SamplePosition(Vec3(pos(rng), 0.0f, pos(rng)), 0.5f))
            out.push_back(hit->position);
    return out;
}

// What both crowds give their agents (NavAgent defaults).
dtCrowdAgentParams RawParams() {
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = p.radius * 8.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = nav_internal::kSteeringFlags;
    p.obstacleAvoidanceType = static_cast<unsigned char>(NavCrowdSettings{}.avoidanceQuality);
    return p;
}

class RawCrowd {
public:
    RawCrowd(const std::vector<Vec3>& spawn) {
        const nav_internal::MeshImpl& m = SharedMesh().Impl();
        crowd_ = dtAllocCrowd();
        crowd_->init(static_cast<int>(spawn.size()), NavCrowdSettings{}.maxAgentRadius, m.mesh);
        nav_internal::SetAvoidanceTable(*crowd_);
        crowd_->getEditableFilter(0)->setIncludeFlags(nav_internal::kWalkFlag);
        const dtCrowdAgentParams p = RawParams();
        for (const Vec3& s : spawn) crowd_->addAgent(&s.x, &p);
        positions_.resize(spawn.size());
    }
    ~RawCrowd() { dtFreeCrowd(crowd_); }
    void Step(const Vec3& target) {
        RequestAll(target);
        Update();
    }
    void RequestAll(const Vec3& target) {
        const nav_internal::MeshImpl& m = SharedMesh().Impl();
        dtPolyRef ref = 0;
        Vec3 nearest = target;
        const float ext[3] = {2, 4, 2};
        m.query->findNearestPoly(&target.x, ext, crowd_->getFilter(0), &ref, &nearest.x);
        for (int i = 0; i < static_cast<int>(positions_.size()); ++i)
            crowd_->requestMoveTarget(i, ref, &nearest.x);
    }
    void Update() {
        crowd_->update(kStep, nullptr);
        for (int i = 0; i < static_cast<int>(positions_.size()); ++i) {
            const float* p = crowd_->getAgent(i)->npos;
            positions_[i] = Vec3(p[0], p[1], p[2]);
        }
    }
    const std::vector<Vec3>& Positions() const { return positions_; }

private:
    dtCrowd* crowd_ = nullptr;
    std::vector<Vec3> positions_;
};

class OurCrowd {
public:
    explicit OurCrowd(const std::vector<Vec3>& spawn) {
        NavSettings s;
        s.crowd.maxAgents = static_cast<int>(spawn.size());
        nav_ = runtime_.AddSubsystem(std::make_unique<NavSystem>(s));
        nav_->SetNavMesh(NavMeshBuilder::Build(BenchLevel(), s.build));
        for (const Vec3& p : spawn) {
            SceneObject* o = runtime_.GetWorld().CreateObject("Zombie");
            o->Transform().SetPosition(p);
            agents_.push_back(o->AddComponent<NavAgent>());
        }
    }
    void Step(const Vec3& target) {
        for (NavAgent* a : agents_) a->SetDestination(target);
        nav_->Step(kStep);
    }
    NavSystem& Nav() { return *nav_; }
    const std::vector<NavAgent*>& Agents() const { return agents_; }

private:
    Runtime runtime_;
    NavSystem* nav_ = nullptr;
    std::vector<NavAgent*> agents_;
};

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

}  // namespace

// ---- Navmesh build ---------------------------------------------------------------------------------

static void BM_NavMeshBuild(benchmark::State& state) {
    const NavGeometry g = BenchLevel();
    Log::SetConsole(false);
    int polygons = 0, tiles = 0;
    for (auto _ : state) {
        auto mesh = NavMeshBuilder::Build(g, NavBuildSettings{}, static_cast<int>(state.range(0)));
        polygons = mesh ? mesh->GetStats().polygons : -1;
        tiles = mesh ? mesh->GetStats().tiles : -1;
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["polygons"] = polygons;
    state.counters["tiles"] = tiles;
    state.SetLabel(state.range(0) == 1 ? "1 thread" : "default threads");
}
BENCHMARK(BM_NavMeshBuild)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- Crowd chase: ours and raw, interleaved --------------------------------------------------------

// One benchmark iteration is the whole 30 s chase from the same start; small crowds repeat it more
// often and the fastest repetition is reported (the one least disturbed by the rest of the machine).
static void BM_CrowdChase(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<Vec3> spawn = SpawnPoints(n);
    double bestOurs = 1e30, bestRaw = 1e30, bestCrowd = 1e30, oursGap = 0, rawGap = 0;
    for (auto _ : state) {
        OurCrowd ours(spawn);
        RawCrowd raw(spawn);
        double oursTotal = 0, rawTotal = 0, crowdTotal = 0;
        for (int step = 0; step < kChaseSteps; ++step) {
            const Vec3 target = TargetAt(static_cast<float>(step) * kStep);
            auto t0 = Clock::now();
            ours.Step(target);
            auto t1 = Clock::now();
            raw.Step(target);
            auto t2 = Clock::now();
            oursTotal += Seconds(t0, t1);
            rawTotal += Seconds(t1, t2);
            crowdTotal += ours.Nav().LastStepTimings().crowd / 1000.0;
        }
        state.SetIterationTime(oursTotal);
        bestOurs = std::min(bestOurs, oursTotal);
        bestRaw = std::min(bestRaw, rawTotal);
        bestCrowd = std::min(bestCrowd, crowdTotal);
        const Vec3 target = TargetAt(static_cast<float>(kChaseSteps) * kStep);
        oursGap = rawGap = 0;
        for (NavAgent* a : ours.Agents()) oursGap += glm::distance(a->Transform().Position(), target);
        for (const Vec3& p : raw.Positions()) rawGap += glm::distance(p, target);
    }
    const double perStep = 1e6 / kChaseSteps;  // seconds per run -> microseconds per step
    state.counters["ours_us"] = bestOurs * perStep;
    state.counters["raw_us"] = bestRaw * perStep;
    state.counters["ours/raw"] = bestOurs / bestRaw;
    state.counters["ours_us/agent"] = bestOurs * perStep / n;
    state.counters["raw_us/agent"] = bestRaw * perStep / n;
    state.counters["in_dtCrowd_us"] = bestCrowd * perStep;
    state.counters["layer_us"] = (bestOurs - bestCrowd) * perStep;
    state.counters["ours_gap_m"] = oursGap / n;  // mean distance to the target at the end
    state.counters["raw_gap_m"] = rawGap / n;
}
BENCHMARK(BM_CrowdChase)->Arg(10)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdChase)->Arg(100)->Iterations(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdChase)->Arg(1000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Re-targeting a horde at once ------------------------------------------------------------------

// 500 agents standing still get a far destination in the same step; reported: the slowest of the next
// 100 steps and the median, ours and raw.
static void BM_RetargetBurst(benchmark::State& state) {
    const int n = 500;
    const std::vector<Vec3> spawn = SpawnPoints(n);
    std::vector<double> oursSteps, rawSteps;
    for (auto _ : state) {
        state.PauseTiming();
        OurCrowd ours(spawn);
        RawCrowd raw(spawn);
        state.ResumeTiming();
        const Vec3 target(90, 0, 90);
        for (int i = 0; i < 100; ++i) {
            auto t0 = Clock::now();
            if (i == 0)
                ours.Step(target);
            else
                ours.Nav().Step(kStep);
            auto t1 = Clock::now();
            if (i == 0)
                raw.Step(target);
            else
                raw.Update();
            auto t2 = Clock::now();
            oursSteps.push_back(Seconds(t0, t1) * 1e6);
            rawSteps.push_back(Seconds(t1, t2) * 1e6);
        }
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["ours_max_us"] = *std::max_element(oursSteps.begin(), oursSteps.end());
    state.counters["ours_median_us"] = median(oursSteps);
    state.counters["raw_max_us"] = *std::max_element(rawSteps.begin(), rawSteps.end());
    state.counters["raw_median_us"] = median(rawSteps);
}
BENCHMARK(BM_RetargetBurst)->Iterations(3)->Unit(benchmark::kMillisecond);

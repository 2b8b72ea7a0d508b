// What the horde's frame costs on the raw libraries: raw Bullet and raw Detour doing the work the
// game's physics and navigation layers do for N zombies, with none of our layers in between. Per
// physics step: one dtCrowd update of N agents chasing the player (the game's agent parameters and
// avoidance table), each zombie's eleven kinematic body parts moved to its new pose (world
// transform + bounds update in a btDbvt of body parts), each zombie's perception (sphere
// query round it on the player's layer, an exact sphere test, the view angle, one ray to the player
// against the obstacle layer) and its strike trigger's overlaps (broadphase bounds query, exact
// convex test against each candidate). Figures are per frame of 1/60 s (5/6 of a 0.02 s step), so
// they compare directly with BM_GameHorde's; the gap between them is what our layers add.
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <btBulletCollisionCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "ThreadCpu.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavSettings.h"
#include "engine/nav/internal/CrowdInternal.h"
#include "engine/nav/internal/DetourInternal.h"

namespace {

using engine::Vec3;
using Clock = std::chrono::steady_clock;
constexpr float kStep = engine::Time::kFixedStep;
constexpr double kStepsPerFrame = (1.0 / 60.0) / kStep;

// Layers as in the game's content: the player on 1, walls on 4, bones on their own layers.
constexpr int kPlayerBit = 1 << 1, kObstacleBit = 1 << 4, kBoneBit = 1 << 8;
constexpr float kLookRadius = 14.0f, kLookAngle = 140.0f, kAttackDistance = 1.6f;

// The zombie template's body parts: offset from the feet and half extents.
struct Part {
    btVector3 offset, half;
};
const Part kParts[11] = {
    {{0, 1.00f, 0}, {0.17f, 0.12f, 0.10f}},      {{0, 1.30f, 0}, {0.19f, 0.18f, 0.11f}},
    {{0, 1.62f, 0}, {0.11f, 0.12f, 0.11f}},      {{-0.28f, 1.38f, 0}, {0.05f, 0.14f, 0.05f}},
    {{-0.28f, 1.10f, 0}, {0.045f, 0.14f, 0.045f}}, {{0.28f, 1.38f, 0}, {0.05f, 0.14f, 0.05f}},
    {{0.28f, 1.10f, 0}, {0.045f, 0.14f, 0.045f}}, {{-0.1f, 0.72f, 0}, {0.07f, 0.2f, 0.07f}},
    {{-0.1f, 0.28f, 0}, {0.06f, 0.2f, 0.06f}},    {{0.1f, 0.72f, 0}, {0.07f, 0.2f, 0.07f}},
    {{0.1f, 0.28f, 0}, {0.06f, 0.2f, 0.06f}},
};
const btVector3 kStrikeOffset(0.28f, 0.9f, 0.1f), kStrikeHalf(0.08f, 0.08f, 0.08f);

// The bench's arena: 120 m square, four walls, centred on the origin.
engine::NavGeometry Arena() {
    engine::NavGeometry g;
    g.AddFloor(Vec3(0.0f), 120.0f, 120.0f);
    g.AddBox({Vec3(0, 2, 60), {1, 0, 0, 0}, Vec3(60, 2, 0.5f)});
    g.AddBox({Vec3(0, 2, -60), {1, 0, 0, 0}, Vec3(60, 2, 0.5f)});
    g.AddBox({Vec3(60, 2, 0), {1, 0, 0, 0}, Vec3(0.5f, 2, 60)});
    g.AddBox({Vec3(-60, 2, 0), {1, 0, 0, 0}, Vec3(0.5f, 2, 60)});
    return g;
}

const engine::NavMeshData& ArenaMesh() {
    static std::unique_ptr<engine::NavMeshData> mesh = engine::NavMeshBuilder::Build(Arena(), engine::NavBuildSettings{});
    return *mesh;
}

// Broadphase bounds query, then an exact convex test of each candidate (as a raw user would).
struct ConvexQuery : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        if (!(proxy->m_collisionFilterGroup & mask)) return true;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self) return true;
        const auto* other = static_cast<const btConvexShape*>(o->getCollisionShape());
        btGjkEpaSolver2::sResults r;
        const bool apart = btGjkEpaSolver2::Distance(shape, at, other, o->getWorldTransform(), btVector3(1, 0, 0), r);
        if (!apart || r.distance <= shape->getMargin() + other->getMargin()) ++found;
        return true;
    }
    int mask = 0;
    const btConvexShape* shape = nullptr;
    const btCollisionObject* self = nullptr;
    btTransform at;
    int found = 0;
};

class RawHorde {
public:
    explicit RawHorde(int n) : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {
        const engine::nav_internal::MeshImpl& m = ArenaMesh().Impl();
        crowd_ = dtAllocCrowd();
        const engine::NavSettings settings;
        crowd_->init(std::max(n, 1), settings.crowd.maxAgentRadius, m.mesh);
        engine::nav_internal::SetAvoidanceTable(*crowd_);
        crowd_->getEditableFilter(0)->setIncludeFlags(engine::nav_internal::kWalkFlag);
        dtCrowdAgentParams p{};  // the zombie template's agent, as the game's NavSystem sets it
        p.radius = 0.35f;
        p.height = 2.0f;
        p.maxAcceleration = 8.0f;
        p.maxSpeed = 2.0f;
        p.collisionQueryRange = p.radius * 8.0f;
        p.pathOptimizationRange = p.radius * 30.0f;
        p.separationWeight = 2.0f;
        p.updateFlags = engine::nav_internal::kSteeringFlags;
        p.obstacleAvoidanceType = static_cast<unsigned char>(settings.crowd.avoidanceQuality);
        broadphase_.m_deferedcollide = true;  // no contacts wanted: skip the pair search on every move
        for (int i = 0; i < 11; ++i) partShapes_.push_back(std::make_unique<btBoxShape>(kParts[i].half));
        // Ground, walls and the player.
        Add(&ground_, btVector3(0, -0.5f, 0), kObstacleBit);
        Add(&wallZ_, btVector3(0, 2, 60), kObstacleBit);
        Add(&wallZ_, btVector3(0, 2, -60), kObstacleBit);
        Add(&wallX_, btVector3(60, 2, 0), kObstacleBit);
        Add(&wallX_, btVector3(-60, 2, 0), kObstacleBit);
        Add(&player_, btVector3(0, 1, 0), kPlayerBit);
        params_ = p;
        hold_ = p;
        hold_.maxSpeed = 0.0f;
        hold_.updateFlags = engine::nav_internal::kHoldFlags;
        for (int i = 0; i < n; ++i) {
            // The same ring as the game bench.
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n) * 7.0f;
            const float r = 12.0f + 28.0f * static_cast<float>(i) / static_cast<float>(n);
            const Vec3 at(std::cos(a) * r, 0, std::sin(a) * r);
            crowd_->addAgent(&at.x, &p);
            Zombie z;
            for (int k = 0; k < 11; ++k) {
                z.parts[k] = Make(partShapes_[static_cast<size_t>(k)].get(), ToBt(at) + kParts[k].offset);
                z.leaves[k] = bones_.insert(Bounds(*z.parts[k]), z.parts[k]);
            }
            z.strike = Make(&strike_, ToBt(at) + kStrikeOffset);
            zombies_.push_back(z);
        }
        world_.updateAabbs();
        bones_.optimizeTopDown();
    }
    ~RawHorde() {
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
        dtFreeCrowd(crowd_);
        bones_.clear();
    }

    // One physics step of the horde; returns a count so nothing is optimised away.
    int Step() {
        time_ += kStep;
        // Navigation: every agent pursues the player's navmesh point.
        const engine::nav_internal::MeshImpl& m = ArenaMesh().Impl();
        const float target[3] = {0, 0, 0}, ext[3] = {2, 4, 2};
        dtPolyRef ref = 0;
        float nearest[3];
        m.query->findNearestPoly(target, ext, crowd_->getFilter(0), &ref, nearest);
        for (int i = 0; i < static_cast<int>(zombies_.size()); ++i) crowd_->requestMoveTarget(i, ref, nearest);
        crowd_->update(kStep, nullptr);
        int seen = 0;
        for (size_t i = 0; i < zombies_.size(); ++i) {
            Zombie& z = zombies_[i];
            const float* np = crowd_->getAgent(static_cast<int>(i))->npos;
            const float* nv = crowd_->getAgent(static_cast<int>(i))->vel;
            const btVector3 feet(np[0], np[1], np[2]);
            // Within striking distance a zombie stands and attacks, as the game's attack state holds it.
            const bool near = btVector3(feet.x(), 0, feet.z()).length() < kAttackDistance;
            if (near != z.holding) {
                z.holding = near;
                crowd_->updateAgentParameters(static_cast<int>(i), near ? &hold_ : &params_);
            }
            const float yaw = (nv[0] * nv[0] + nv[2] * nv[2]) > 1e-6f ? std::atan2(nv[0], nv[2]) : 0.0f;
            // Animated body parts: each one turned with the body and swaying a little.
            const btQuaternion turn(btVector3(0, 1, 0), yaw);
            for (int k = 0; k < 11; ++k) {
                const float sway = 0.2f * std::sin(time_ * 6.0f + static_cast<float>(k));
                btTransform t(turn * btQuaternion(btVector3(1, 0, 0), sway), feet + quatRotate(turn, kParts[k].offset));
                z.parts[k]->setWorldTransform(t);
                btDbvtVolume vol = Bounds(*z.parts[k]);
                bones_.update(z.leaves[k], vol, 0.1f);
            }
            z.strike->setWorldTransform(btTransform(turn, feet + quatRotate(turn, kStrikeOffset)));
            // Perception: the player within the look sphere, in view and not behind a wall.
            const btVector3 eye = feet;
            query_.found = 0;
            query_.mask = kPlayerBit;
            query_.shape = &look_;
            query_.self = nullptr;
            query_.at.setIdentity();
            query_.at.setOrigin(eye);
            const btVector3 r(kLookRadius, kLookRadius, kLookRadius);
            broadphase_.aabbTest(eye - r, eye + r, query_);
            if (query_.found > 0) {
                btVector3 dir = btVector3(0, 1, 0) - eye;
                const float dist = dir.length();
                dir = dist > 1e-5f ? dir / dist : btVector3(0, 0, 0);
                const btVector3 fwd = quatRotate(turn, btVector3(0, 0, 1));
                const bool inView = std::acos(std::clamp(dir.dot(fwd), -1.0f, 1.0f)) * 57.29578f < kLookAngle * 0.5f;
                if (inView) {
                    const btVector3 to = eye + dir * dist;
                    btCollisionWorld::ClosestRayResultCallback ray(eye, to);
                    ray.m_collisionFilterGroup = -1;
                    ray.m_collisionFilterMask = kObstacleBit;
                    world_.rayTest(eye, to, ray);
                    seen += ray.hasHit() ? 0 : 1;
                }
            }
            // The strike trigger against everything solid round it.
            btVector3 mn, mx;
            z.strike->getCollisionShape()->getAabb(z.strike->getWorldTransform(), mn, mx);
            query_.found = 0;
            query_.mask = kPlayerBit | kObstacleBit;
            query_.shape = &strike_;
            query_.self = z.strike;
            query_.at = z.strike->getWorldTransform();
            broadphase_.aabbTest(mn, mx, query_);
            boneQuery_.query = &query_;
            bones_.collideTV(bones_.m_root, btDbvtVolume::FromMM(mn, mx), boneQuery_);
            seen += query_.found;
        }
        return seen;
    }

private:
    struct Zombie {
        btCollisionObject* parts[11];
        btDbvtNode* leaves[11];
        btCollisionObject* strike;
        bool holding = false;
    };
    // Body parts live in their own tree (the game keeps one per layer): the exact test per leaf.
    struct BoneQuery : btDbvt::ICollide {
        void Process(const btDbvtNode* leaf) override {
            btBroadphaseProxy proxy;
            proxy.m_collisionFilterGroup = query->mask = kBoneBit;
            proxy.m_clientObject = leaf->data;
            query->process(&proxy);
        }
        ConvexQuery* query = nullptr;
    };
    static btDbvtVolume Bounds(const btCollisionObject& o) {
        btVector3 mn, mx;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
        return btDbvtVolume::FromMM(mn, mx);
    }
    btCollisionObject* Make(btCollisionShape* shape, const btVector3& pos) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        btTransform t;
        t.setIdentity();
        t.setOrigin(pos);
        o->setWorldTransform(t);
        loose_.push_back(std::move(o));
        return loose_.back().get();
    }
    static btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
    btCollisionObject* Add(btCollisionShape* shape, const btVector3& pos, int group) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        btTransform t;
        t.setIdentity();
        t.setOrigin(pos);
        o->setWorldTransform(t);
        // A collision world without a dynamics step makes no contacts: only queries read the tree.
        world_.addCollisionObject(o.get(), group, 0);
        objects_.push_back(std::move(o));
        return objects_.back().get();
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
    btBoxShape ground_{btVector3(60, 0.5f, 60)}, wallZ_{btVector3(60, 2, 0.5f)}, wallX_{btVector3(0.5f, 2, 60)};
    btCapsuleShape player_{0.4f, 1.2f};
    btBoxShape strike_{kStrikeHalf};
    btSphereShape look_{kLookRadius};
    std::vector<std::unique_ptr<btBoxShape>> partShapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_, loose_;
    btDbvt bones_;
    BoneQuery boneQuery_;
    std::vector<Zombie> zombies_;
    ConvexQuery query_;
    dtCrowd* crowd_ = nullptr;
    dtCrowdAgentParams params_{}, hold_{};
    float time_ = 0;
};

void BM_RawLibraries(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    RawHorde horde(n);
    for (int i = 0; i < 500; ++i) horde.Step();  // ten seconds: they close in and crowd round
    double total = 0, cpu = 0;
    int steps = 0, seen = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        const double c = bench::ThreadCpuMs();
        seen += horde.Step();
        cpu += bench::ThreadCpuMs() - c;
        total += std::chrono::duration<double, std::milli>(Clock::now() - a).count();
        ++steps;
    }
    benchmark::DoNotOptimize(seen);
    const double perFrame = total / steps * kStepsPerFrame;
    const double cpuPerFrame = cpu / steps * kStepsPerFrame;
    state.counters["ms_per_frame"] = perFrame;
    state.counters["us_per_zombie"] = perFrame * 1000.0 / n;
    state.counters["cpu_ms_per_frame"] = cpuPerFrame;
    state.counters["cpu_us_per_zombie"] = cpuPerFrame * 1000.0 / n;
}
BENCHMARK(BM_RawLibraries)->Arg(50)->Arg(200)->Arg(500)->Arg(1000)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

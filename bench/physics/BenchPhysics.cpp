// Perception workload of the enemies: N agents, each per physics step doing one sphere overlap of
// radius 10 on the target mask (the player and four other objects), one view-angle test and one
// obstacle ray, among 500 static obstacles and the N agents' own colliders (kinematic bodies).
// Beside it, in the same run and on the same scene, raw Bullet baselines: a broadphase AABB query
// with a layer filter callback plus an exact test, and btCollisionWorld::rayTest.
//
// Counters: per_agent = seconds per agent (shown with SI prefixes: 250n = 0.25 us).
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"

namespace {

using namespace engine;

// These are layer indices, not masks. The queries turn them into single bits, and RawWorld::Add
// shifts them the same way, so obstacle layer 4 becomes filter group 1 << 4 = 16.
constexpr int kPlayerLayer = 1, kEnemyLayer = 2, kObstacleLayer = 4;
// The radius serves both as the size of the overlap sphere and as the longest obstacle ray. The
// angle is the full width of the view cone, so the perception code compares against half of it, 60
// degrees.
constexpr float kLookRadius = 10.0f, kLookAngle = 120.0f;

// Yaw is in degrees. The size holds full edge lengths and stays zero for targets and agents, whose
// capsule dimensions are set by OurWorld and RawWorld instead.
struct Placement {
    Vec3 pos;
    Vec3 size;  // boxes
    float yaw;
};

// The entry forward[i] belongs to agents[i], so both vectors must grow together; the benchmark
// loops index them with the same i.
struct Scene {
    std::vector<Placement> obstacles, agents, targets;
    std::vector<Vec3> forward;  // per agent
};

// The fixed seed gives the same scene for the same agent count, which is what makes the results of
// OurWorld and RawWorld comparable. Obstacles and targets are drawn before the agents, so they do
// not change with the count either, and the 10 agents of the small run are the first 10 of the
// larger ones. Adding a draw from rng ahead of the agent loop moves every agent.
Scene MakeScene(int agents) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> level(-100, 100), size(1, 4), yaw(0, 360), unit(0, 1);
    Scene s;
    // A centre height of 1.5 with a box height of 3 puts the underside of each obstacle at y = 0,
    // so the rays cast at y = 1 can meet it.
    for (int i = 0; i < 500; ++i)
        s.obstacles.push_back({Vec3(level(rng), 1.5f, level(rng)), Vec3(size(rng), 3, size(rng)), yaw(rng)});
    s.targets.push_back({Vec3(0, 1, 0), Vec3(0), 0});  // the player
    // Scaling by 0.2 narrows the range from 100 to 20 on either side of the origin, which keeps
    // these targets within the agents' disc.
    for (int i = 0; i < 4; ++i) s.targets.push_back({Vec3(level(rng) * 0.2f, 1, level(rng) * 0.2f), Vec3(0), 0});
    // The square root spreads agents evenly by area; a plain random radius would crowd them at the
    // centre. A draw of 0.25 gives r = 20, and the disc of radius 20 indeed holds a quarter of the
    // area.
    for (int i = 0; i < agents; ++i) {
        // Spread over a disc of 40 m around the player: some see it, most are out of range.
        const float r = 40.0f * std::sqrt(unit(rng)), a = 6.2831853f * unit(rng);
        s.agents.push_back({Vec3(r * std::cos(a), 1, r * std::sin(a)), Vec3(0), yaw(rng)});
        // Yaw 0 looks along +Z and yaw 90 along +X. The vector has unit length, which the ray
        // benchmarks rely on when they scale it by the look radius.
        const float f = glm::radians(s.agents.back().yaw);
        s.forward.push_back(Vec3(std::sin(f), 0, std::cos(f)));
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// Our layer

struct OurWorld {
    explicit OurWorld(const Scene& s) {
        Log::SetConsole(false);
        runtime = std::make_unique<Runtime>();
        runtime->AddSubsystem(std::make_unique<PhysicsSystem>());
        World& w = runtime->GetWorld();
        for (const Placement& p : s.obstacles) {
            SceneObject* o = w.CreateObject("Obstacle");
            o->SetLayer(kObstacleLayer);
            o->Transform().SetPosition(p.pos);
            o->Transform().SetEulerAngles(Vec3(0, p.yaw, 0));
            o->AddComponent<BoxCollider>()->SetSize(p.size);
        }
        for (const Placement& p : s.targets) {
            SceneObject* o = w.CreateObject("Target");
            o->SetLayer(kPlayerLayer);
            o->Transform().SetPosition(p.pos);
            // Radius and total height here must match the capsules of RawWorld, or the two sides
            // would measure different scenes.
            auto* c = o->AddComponent<CapsuleCollider>();
            c->SetRadius(0.4f);
            c->SetHeight(2.0f);
        }
        for (const Placement& p : s.agents) {
            SceneObject* o = w.CreateObject("Agent");
            o->SetLayer(kEnemyLayer);
            o->Transform().SetPosition(p.pos);
            auto* c = o->AddComponent<CapsuleCollider>();
            c->SetRadius(0.4f);
            c->SetHeight(1.8f);
            // Agents are moved through their transforms in BM_StepWithPerception, so their bodies
            // are kinematic rather than driven by forces.
            o->AddComponent<RigidBody>()->SetIsKinematic(true);
            agents.push_back(o);
        }
        // The query-only benchmarks never run a physics step, so the placements made above are
        // synced here, once, before the first query.
        Physics::SyncTransforms();
    }
    ~OurWorld() {
        // The vector holds plain pointers to objects of the runtime's world, so it is emptied
        // before the runtime goes. Console logging returns last, which keeps the teardown quiet as
        // well.
        agents.clear();
        runtime.reset();
        Log::SetConsole(true);
    }
    std::unique_ptr<Runtime> runtime;
    std::vector<SceneObject*> agents;
};

// One agent's perception: sphere on the target mask, angle, obstacle ray.
int Perceive(const Vec3& pos, const Vec3& forward, std::vector<Collider*>& found) {
    // No caller clears found between agents, so this code depends on the call replacing the old
    // content. Leftover hits would make found.front() a target of an earlier agent.
    Physics::OverlapSphere(pos, kLookRadius, Layers::Bit(kPlayerLayer), QueryTriggers::Ignore, found);
    Vec3 target = Vec3(0, 1, 0);
    // With nothing in range the player's fixed position is used, so the angle test and the ray
    // still run and each agent pays for all three parts. With several hits the first one is taken,
    // which need not be the nearest.
    if (!found.empty()) target = found.front()->Object().Transform().Position();
    Vec3 dir = target - pos;
    const float dist = glm::length(dir);
    // An agent standing on its target has no direction; the zero vector avoids a division by zero.
    dir = dist > 1e-5f ? dir / dist : Vec3(0);
    const bool inView = AngleDegrees(dir, forward) < kLookAngle * 0.5f;
    // The ray ends at the target, so an obstacle behind it does not block: a target 6 units away
    // gives a ray of 6, one 25 units away a ray of 10. It is cast before the view result is looked
    // at, so agents facing away cost the same.
    const auto blocked = Physics::Raycast(pos, dir, std::min(dist, kLookRadius), Layers::Bit(kObstacleLayer));
    return (!found.empty() && inView && !blocked) ? 1 : 0;
}

void BM_Perception(benchmark::State& state) {
    const Scene s = MakeScene(static_cast<int>(state.range(0)));
    OurWorld w(s);
    std::vector<Collider*> found;
    int seen = 0;
    for (auto _ : state)
        for (size_t i = 0; i < s.agents.size(); ++i) seen += Perceive(s.agents[i].pos, s.forward[i], found);
    // Using the sum after the loop keeps the compiler from dropping the perception calls as dead
    // code.
    benchmark::DoNotOptimize(seen);
    // The flags multiply the agent count by the iterations, divide by the time and invert the
    // result. With 100 agents, 1000 iterations and 0.05 s that is 2,000,000 agents per second,
    // shown as 500n.
    state.counters["per_agent"] = benchmark::Counter(static_cast<double>(s.agents.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// A whole physics step while every agent moves (as a crowd would move them), then perception.
void BM_StepWithPerception(benchmark::State& state) {
    const Scene s = MakeScene(static_cast<int>(state.range(0)));
    OurWorld w(s);
    // Fetched after OurWorld is built, because its constructor is what adds the physics system.
    PhysicsSystem& ps = *PhysicsSystem::Current();
    std::vector<Collider*> found;
    int seen = 0, tick = 0;
    for (auto _ : state) {
        ++tick;
        // Odd ticks move forward and even ticks move back by the same 0.03, so the crowd changes
        // every step yet stays where MakeScene put it, and long runs measure the same distribution
        // as short ones.
        const float dz = (tick & 1) ? 0.03f : -0.03f;
        for (SceneObject* a : w.agents) a->Transform().Translate(Vec3(0, 0, dz));
        ps.PhysicsStep(0.02f);
        ps.AfterPhysicsStep();
        // Positions come from the live transforms because the agents have moved. The directions
        // can still come from the scene, since the agents are translated and never turned.
        for (size_t i = 0; i < s.agents.size(); ++i)
            seen += Perceive(w.agents[i]->Transform().Position(), s.forward[i], found);
    }
    benchmark::DoNotOptimize(seen);
    state.counters["per_agent"] = benchmark::Counter(static_cast<double>(s.agents.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// Rays follow each agent's own forward vector at the full 10 units instead of aiming at a target,
// so the length is the same for all agents. BM_RawRayTest casts the same rays.
void BM_Raycast(benchmark::State& state) {
    const Scene s = MakeScene(static_cast<int>(state.range(0)));
    OurWorld w(s);
    int hits = 0;
    for (auto _ : state)
        for (size_t i = 0; i < s.agents.size(); ++i)
            hits += Physics::Raycast(s.agents[i].pos, s.forward[i], kLookRadius, Layers::Bit(kObstacleLayer)) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(s.agents.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------------------------------------
// Raw Bullet: one collision world holding everything, layers as collision filter groups.

struct RawWorld {
    // The world takes pointers to the dispatcher, broadphase and config, so these must stay
    // declared before it: members are built in declaration order and destroyed in reverse.
    explicit RawWorld(const Scene& s) : dispatcher(&config), world(&dispatcher, &broadphase, &config) {
        box.reserve(s.obstacles.size());
        for (const Placement& p : s.obstacles) {
            // Bullet's box shape takes half extents, hence the factor: an edge of 3 becomes 1.5.
            box.push_back(std::make_unique<btBoxShape>(btVector3(p.size.x, p.size.y, p.size.z) * 0.5f));
            Add(box.back().get(), p.pos, p.yaw, kObstacleLayer);
        }
        // All targets share one capsule shape and all agents another, while each obstacle owns a
        // box because sizes differ. Yaw is 0 as an upright capsule looks the same from every side.
        for (const Placement& p : s.targets) Add(&target, p.pos, 0, kPlayerLayer);
        for (const Placement& p : s.agents) Add(&agent, p.pos, 0, kEnemyLayer);
        world.updateAabbs();
    }
    void Add(btCollisionShape* shape, const Vec3& pos, float yaw, int layer) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(pos.x, pos.y, pos.z));
        t.setRotation(btQuaternion(btVector3(0, 1, 0), glm::radians(yaw)));
        o->setWorldTransform(t);
        // The object's own mask of -1 accepts every group, so the filter given by a query alone
        // decides what it meets.
        world.addCollisionObject(o.get(), 1 << layer, -1);
        // The world keeps only a raw pointer, so this vector owns the object. Moving the
        // unique_ptr leaves the object's address unchanged.
        objects.push_back(std::move(o));
    }
    ~RawWorld() {
        // The objects vector is declared after the world and therefore destroyed first, so each
        // object has to leave the world here, while both still exist.
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    // Bullet's capsule height excludes the round caps: 1.2 + 2 * 0.4 = 2.0 for targets and 1.0 + 2
    // * 0.4 = 1.8 for agents, the total heights used in OurWorld.
    btCapsuleShape target{0.4f, 1.2f}, agent{0.4f, 1.0f};
    std::vector<std::unique_ptr<btBoxShape>> box;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

// Broadphase AABB query filtered by layer, then an exact sphere-versus-shape test (GJK).
struct RawSphereQuery : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        // The bit test comes first so that obstacles and agents inside the box never reach the
        // costly distance computation.
        if (!(proxy->m_collisionFilterGroup & mask)) return true;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        btGjkEpaSolver2::sResults r;
        // The cast holds because RawWorld contains boxes and capsules only, which are convex. A
        // mesh or compound shape would need another path.
        const auto* shape = static_cast<const btConvexShape*>(o->getCollisionShape());
        const bool apart = btGjkEpaSolver2::Distance(&sphere, at, shape, o->getWorldTransform(), btVector3(1, 0, 0), r);
        // The solver measures between the shapes without their margins. A sphere's core is its
        // centre point with the radius as margin, a capsule's is a segment, so a target counts up
        // to 10 + 0.4 = 10.4 from its axis. When no separation is reported the shapes count as
        // touching.
        if (!apart || r.distance <= sphere.getMargin() + shape->getMargin()) found.push_back(o);
        return true;
    }
    // The caller must set the mask and the transform and clear found before each query; a mask of
    // 0 rejects every object, and the transform has no initial value.
    int mask = 0;
    btSphereShape sphere{kLookRadius};
    btTransform at;
    std::vector<const btCollisionObject*> found;
};

// Follows Perceive step by step, with the same fallback target, limits and result, so that the
// difference in time is the cost of the engine's layer.
int RawPerceive(RawWorld& w, RawSphereQuery& q, const Vec3& pos, const Vec3& forward) {
    const btVector3 p(pos.x, pos.y, pos.z);
    q.found.clear();
    q.mask = 1 << kPlayerLayer;
    q.at.setIdentity();
    q.at.setOrigin(p);
    // The box encloses the sphere, and its corners lie about 17.3 units from the centre, so
    // process() still has to discard candidates between the two.
    w.broadphase.aabbTest(p - btVector3(kLookRadius, kLookRadius, kLookRadius),
                          p + btVector3(kLookRadius, kLookRadius, kLookRadius), q);
    btVector3 target(0, 1, 0);
    if (!q.found.empty()) target = q.found.front()->getWorldTransform().getOrigin();
    btVector3 dir = target - p;
    const float dist = dir.length();
    dir = dist > 1e-5f ? dir / dist : btVector3(0, 0, 0);
    const bool inView = AngleDegrees(Vec3(dir.x(), dir.y(), dir.z()), forward) < kLookAngle * 0.5f;
    const btVector3 to = p + dir * std::min(dist, kLookRadius);
    btCollisionWorld::ClosestRayResultCallback ray(p, to);
    // Bullet checks the filter both ways. All bits in the ray's group satisfy each object's side,
    // and the mask then limits hits to obstacles.
    ray.m_collisionFilterGroup = -1;
    ray.m_collisionFilterMask = 1 << kObstacleLayer;
    w.world.rayTest(p, to, ray);
    return (!q.found.empty() && inView && !ray.hasHit()) ? 1 : 0;
}

void BM_RawPerception(benchmark::State& state) {
    const Scene s = MakeScene(static_cast<int>(state.range(0)));
    RawWorld w(s);
    RawSphereQuery q;
    int seen = 0;
    for (auto _ : state)
        for (size_t i = 0; i < s.agents.size(); ++i) seen += RawPerceive(w, q, s.agents[i].pos, s.forward[i]);
    benchmark::DoNotOptimize(seen);
    state.counters["per_agent"] = benchmark::Counter(static_cast<double>(s.agents.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// Includes the exact distance test as well, since process() runs it for each candidate on the
// player layer. This makes it the raw counterpart of BM_OverlapSphere.
void BM_RawBroadphaseQuery(benchmark::State& state) {
    const Scene s = MakeScene(static_cast<int>(state.range(0)));
    RawWorld w(s);
    RawSphereQuery q;
    size_t found = 0;
    for (auto _ : state)
        for (const Placement& a : s.agents) {
            const btVector3 p(a.pos.x, a.pos.y, a.pos.z);
            q.found.clear();
            q.mask = 1 << kPlayerLayer;
            q.at.setIdentity();
            q.at.setOrigin(p);
            w.broadphase.aabbTest(p - btVector3(kLookRadius, kLookRadius, kLookRadius),
                                  p + btVector3(kLookRadius, kLookRadius, kLookRadius), q);
            found += q.found.size();
        }
    benchmark::DoNotOptimize(found);
    state.counters["per_query"] = benchmark::Counter(static_cast<double>(s.agents.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_OverlapSphere(benchmark::State& state) {
    const Scene s = MakeScene(static_cast<int>(state.range(0)));
    OurWorld w(s);
    std::vector<Collider*> found;
    size_t total = 0;
    for (auto _ : state)
        for (const Placement& a : s.agents) {
            Physics::OverlapSphere(a.pos, kLookRadius, Layers::Bit(kPlayerLayer), QueryTriggers::Ignore, found);
            total += found.size();
        }
    benchmark::DoNotOptimize(total);
    state.counters["per_query"] = benchmark::Counter(static_cast<double>(s.agents.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_RawRayTest(benchmark::State& state) {
    const Scene s = MakeScene(static_cast<int>(state.range(0)));
    RawWorld w(s);
    int hits = 0;
    for (auto _ : state)
        for (size_t i = 0; i < s.agents.size(); ++i) {
            const Vec3& a = s.agents[i].pos;
            // rayTest wants an end point rather than a direction and a length; as forward is a
            // unit vector the ray is exactly 10 units long.
            const Vec3 e = a + s.forward[i] * kLookRadius;
            const btVector3 from(a.x, a.y, a.z), to(e.x, e.y, e.z);
            btCollisionWorld::ClosestRayResultCallback ray(from, to);
            ray.m_collisionFilterGroup = -1;
            ray.m_collisionFilterMask = 1 << kObstacleLayer;
            w.world.rayTest(from, to, ray);
            hits += ray.hasHit() ? 1 : 0;
        }
    benchmark::DoNotOptimize(hits);
    state.counters["per_ray"] = benchmark::Counter(static_cast<double>(s.agents.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

}  // namespace

// Each engine benchmark is registered next to its raw counterpart so the pairs appear together in
// the output. The per-item counters make the 10, 100 and 1000 runs directly comparable.
BENCHMARK(BM_Perception)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawPerception)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OverlapSphere)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBroadphaseQuery)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raycast)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawRayTest)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepWithPerception)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Agents on the crowd, driven through the runtime's frames.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "NavTestLevels.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/NavTypes.h"

using namespace engine;
using navtest::PenLevel;
using navtest::WallLevel;

namespace {

// The frame length the tests step by. Speeds and distances in the checks below assume about 60
// frames per simulated second.
constexpr float kFrame = 1.0f / 60.0f;

// The footprint of the wall seen from above: 1 m thick in x and 16 m long in z, centred on the
// origin. Height is ignored, and a point exactly on a face counts as outside.
bool InsideWall(const Vec3& p) {
    return std::abs(p.x) < 0.5f && std::abs(p.z) < 8.0f;
}
// Distance on the ground only. An agent may rest slightly above or below the height of its goal,
// and that must not count against its arrival.
float Flat(const Vec3& a, const Vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class NavAgents : public ::testing::Test {
protected:
    // The runtime owns the system and nav is only a borrowed pointer to it, valid while rt lives.
    // Derived fixtures pass their own settings through here, before any navmesh exists.
    explicit NavAgents(NavSettings s = {}) { nav = rt.AddSubsystem(std::make_unique<NavSystem>(s)); }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // level that failed to build.
    void SetUp() override { ASSERT_TRUE(nav->Build(PenLevel())); }

    // The position is set before the component is added because an agent joins the navmesh as it
    // is added: tests check IsOnNavMesh right after this, without running a frame.
    NavAgent* Spawn(const Vec3& at, const std::string& name = "Agent") {
        SceneObject* o = rt.GetWorld().CreateObject(name);
        o->Transform().SetPosition(at);
        return o->AddComponent<NavAgent>();
    }
    void Run(float seconds, const std::function<void()>& eachFrame = {}) {
        // Rounded, not truncated: 0.1 s divided by 1/60 s may come out just under 6 in float
        // arithmetic, and a cast alone would then drop a frame.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) {
            // The hook runs before the frame, so a destination set in it is seen by that same
            // frame, while positions read in it are those of the previous one.
            if (eachFrame) eachFrame();
            rt.Frame(kFrame);
        }
    }
    // Frames until `done` holds; false after `maxSeconds`.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        // The condition is tested before each frame and once more after the last. If it already
        // holds, no time passes at all.
        for (float t = 0; t < maxSeconds; t += kFrame) {
            if (done()) return true;
            rt.Frame(kFrame);
        }
        return done();
    }
    static Vec3 At(const NavAgent* a) { return a->Transform().Position(); }

    Runtime rt;
    NavSystem* nav = nullptr;
};

}  // namespace

TEST_F(NavAgents, ReachesADestinationRoundAnObstacleAndStopsWithinItsStoppingDistance) {
    NavAgent* a = Spawn(Vec3(-10, 0, 0));
    ASSERT_TRUE(a->IsOnNavMesh());
    a->SetStoppingDistance(1.5f);
    const Vec3 goal(10, 0, 0);
    ASSERT_TRUE(a->SetDestination(goal));
    // Setting a destination only files the request. The path is planned in a later step, and until
    // then it is reported as pending.
    EXPECT_TRUE(a->PathPending());

    // Keeps the largest distance from the line z = 0. The wall ends at 8 on either side, so only a
    // way round one of its ends can exceed that.
    float widest = 0;
    const bool arrived = RunUntil(
        [&] {
            const Vec3 p = At(a);
            EXPECT_FALSE(InsideWall(p)) << "walked through the wall at " << p.x << ", " << p.z;
            widest = std::max(widest, std::abs(p.z));
            // Needs both nearness and near standstill. Distance alone would also hold while the
            // agent is still braking. The 1.6 is the stopping distance of 1.5 plus a small margin.
            return Flat(p, goal) < 1.6f && glm::length(a->Velocity()) < 0.05f;
        },
        20.0f);
    ASSERT_TRUE(arrived) << "stopped at " << At(a).x << ", " << At(a).z;
    EXPECT_GT(widest, 8.0f);  // went round an end of the wall
    EXPECT_LE(a->RemainingDistance(), 1.5f + 1e-3f);
    EXPECT_GT(Flat(At(a), goal), 1.3f);  // braked to halt at its distance, not on the goal
    // And stays there.
    const Vec3 rest = At(a);
    Run(1.0f);
    EXPECT_LT(glm::distance(At(a), rest), 0.02f);
    // Arriving does not drop the path; only the motion ends.
    EXPECT_TRUE(a->HasPath());
    EXPECT_NEAR(a->Transform().Position().y, 0.0f, 0.15f);
}

TEST_F(NavAgents, RemainingDistanceShrinksAlongThePath) {
    NavAgent* a = Spawn(Vec3(-10, 0, 0));
    EXPECT_EQ(a->RemainingDistance(), 0.0f);  // no destination yet
    a->SetDestination(Vec3(10, 0, 0));
    // Infinity means a destination whose length is not known yet, while 0 means no destination or
    // arrival. Code that tests for a small remaining distance must tell those last two apart
    // itself.
    EXPECT_TRUE(std::isinf(a->RemainingDistance()));  // planned at the next step
    EXPECT_FALSE(a->HasPath());
    Run(0.1f);
    ASSERT_TRUE(a->HasPath());
    EXPECT_FALSE(a->PathPending());
    float last = a->RemainingDistance();
    // The shortest way has two legs, from (-10, 0) past the wall's end near (0, 8.5) and on to
    // (10, 0). Each is about 13.1 m, so the bound is roughly 25.2 m after 1 m of slack.
    EXPECT_GT(last, 2.0f * std::hypot(10.0f, 8.5f) - 1.0f);  // the way round, not the straight 20 m
    EXPECT_LT(last, 30.0f);
    // Six seconds at 3.5 m/s cover at most 21 m of a path longer than 25 m, so the agent is still
    // walking in each of these seconds and the distance must keep falling.
    for (int second = 0; second < 6; ++second) {
        Run(1.0f);
        const float now = a->RemainingDistance();
        EXPECT_LT(now, last - 2.0f) << "after " << second + 1 << " s";  // 3.5 m/s, minus turns
        last = now;
    }
    EXPECT_TRUE(RunUntil([&] { return a->RemainingDistance() < 0.05f; }, 6.0f));
}

TEST_F(NavAgents, SpeedZeroStopsTheAgentAndSpeedAgainMovesIt) {
    NavAgent* a = Spawn(Vec3(-10, 0, 12));
    a->SetDestination(Vec3(10, 0, 12));
    Run(1.0f);
    ASSERT_GT(glm::length(a->Velocity()), 2.0f);
    a->SetSpeed(0);
    // From 3.5 m/s that takes about 0.44 s, so half a second is just enough to be at rest before
    // the place is noted.
    Run(0.5f);  // brakes at 8 m/s^2
    const Vec3 stopped = At(a);
    Run(1.0f);
    EXPECT_LT(glm::distance(At(a), stopped), 1e-3f);
    EXPECT_LT(glm::length(a->Velocity()), 1e-3f);
    // Speed 0 pauses the walk without giving it up, which is why restoring the speed below is
    // enough and no new destination is set.
    EXPECT_TRUE(a->HasPath());
    a->SetSpeed(3.5f);
    Run(1.0f);
    // Speeding up to 3.5 m/s takes about 0.44 s and 0.8 m, and the rest of the second adds nearly
    // 2 m, so 1.5 m leaves ample room.
    EXPECT_GT(At(a).x - stopped.x, 1.5f);
}

TEST_F(NavAgents, StoppedFlagHoldsTheAgentAndKeepsItsPath) {
    NavAgent* a = Spawn(Vec3(-10, 0, 12));
    a->SetDestination(Vec3(10, 0, 12));
    Run(1.0f);
    a->SetIsStopped(true);
    Run(0.5f);
    const Vec3 held = At(a);
    Run(1.0f);
    EXPECT_LT(glm::distance(At(a), held), 1e-3f);
    const float remaining = a->RemainingDistance();
    // Start and goal share z = 12 with open ground between them, so the path is a straight line
    // and what remains is simply the difference in x.
    EXPECT_NEAR(remaining, 10.0f - held.x, 0.1f);
    a->SetIsStopped(false);
    EXPECT_TRUE(RunUntil([&] { return Flat(At(a), Vec3(10, 0, 12)) < 0.1f; }, 8.0f));
}

TEST_F(NavAgents, SwitchedOffAgentKeepsItsPlaceAndIgnoresDestinations) {
    NavAgent* a = Spawn(Vec3(-10, 0, 12));
    a->SetDestination(Vec3(10, 0, 12));
    Run(1.0f);
    a->SetEnabled(false);
    const Vec3 place = At(a);
    // No frame has run since the switch, so leaving the crowd and losing the path and velocity all
    // take effect inside SetEnabled.
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_FALSE(a->SetDestination(Vec3(-10, 0, -12)));
    EXPECT_FALSE(a->Warp(Vec3(0, 0, 15)));
    EXPECT_FALSE(a->HasPath());
    EXPECT_EQ(a->Velocity(), Vec3(0.0f));
    Run(2.0f);
    // Exact equality is meant here: a switched-off agent must not write its transform at all, not
    // even with a tiny correction.
    EXPECT_EQ(At(a), place);
    EXPECT_EQ(nav->AgentsOnNavMesh(), 0);

    // Back on: it joins where it stands, with no destination.
    a->SetEnabled(true);
    EXPECT_TRUE(a->IsOnNavMesh());
    // A full second without moving shows that the destination from before the switch was dropped
    // and is not picked up again.
    Run(1.0f);
    EXPECT_LT(glm::distance(At(a), place), 0.05f);
    EXPECT_FALSE(a->HasPath());
    EXPECT_TRUE(a->SetDestination(Vec3(-10, 0, 12)));
    Run(1.0f);
    EXPECT_LT(At(a).x, place.x - 1.5f);

    // Deactivating the object does the same.
    a->Object().SetActive(false);
    const Vec3 there = At(a);
    Run(1.0f);
    EXPECT_EQ(At(a), there);
    EXPECT_FALSE(a->SetDestination(Vec3(10, 0, 12)));
}

TEST_F(NavAgents, FollowsAMovingDestination) {
    NavAgent* a = Spawn(Vec3(-10, 0, 12));
    a->SetStoppingDistance(1.0f);
    // The target walks away at 2 m/s, past the wall's end and down its far side; the agent chases
    // at 3.5 m/s and is given the target's position every frame, as a pursuing enemy is.
    Vec3 target(-6, 0, 12);
    // The largest gap seen once the chase has settled. The agent starts 4 m behind and gains 1.5
    // m/s, so closing to its 1 m stopping distance takes about 2 s, and the first 4 s are left
    // out.
    float worst = 0;
    // The target needs 6 s for its 12 m along x. In the other 6 s it goes from z = 12 to about 0,
    // so the limit of -4 is not reached. A new destination in each frame must not keep the agent
    // from ever getting a path.
    Run(12.0f, [&] {
        if (target.x < 6)
            target.x += 2.0f * kFrame;
        else
            target.z = std::max(-4.0f, target.z - 2.0f * kFrame);
        a->SetDestination(target);
        EXPECT_FALSE(InsideWall(At(a)));
        if (Time::SinceStart() > 4.0) worst = std::max(worst, Flat(At(a), target));
    });
    EXPECT_LT(worst, 2.0f);  // caught up within 4 s and kept up
    // The destination comes back exactly as it was given, not moved to the nearest point of the
    // navmesh.
    EXPECT_EQ(a->Destination(), target);
    Run(3.0f);  // the target has stopped
    EXPECT_LT(Flat(At(a), target), 1.05f);
    // The lower bound shows that the agent halts at its stopping distance and does not creep on
    // towards the target.
    EXPECT_GT(Flat(At(a), target), 0.8f);
}

TEST_F(NavAgents, WarpAndMovesByGameCodeTakeEffectAtOnce) {
    NavAgent* a = Spawn(Vec3(-10, 0, 12));
    ASSERT_TRUE(a->Warp(Vec3(5, 0.5f, 12)));
    // The warp asked for a height of 0.5 but the agent lands near 0, because the point is brought
    // onto the navmesh.
    EXPECT_LT(glm::distance(At(a), Vec3(5, 0, 12)), 0.2f);
    a->SetDestination(Vec3(10, 0, 12));
    Run(0.5f);
    // Game code teleports the object: the agent carries on from there.
    a->Transform().SetPosition(Vec3(-10, 0, -12));
    Run(0.5f);
    // Half a second allows less than 2 m of walking from x = -10. An agent pulled back to where
    // the crowd last had it would be beyond x = 5.
    EXPECT_LT(At(a).x, -8.0f);
    // The destination outlives the teleport, and the agent now finds its way there from the far
    // side of the level.
    EXPECT_TRUE(RunUntil([&] { return Flat(At(a), Vec3(10, 0, 12)) < 0.2f; }, 15.0f));

    // Nowhere near the navmesh: refused, the agent stays.
    const Vec3 before = At(a);
    EXPECT_FALSE(a->Warp(Vec3(100, 0, 100)));
    EXPECT_EQ(At(a), before);
}

TEST_F(NavAgents, NonFiniteInputIsRejectedWithOneErrorAndTheAgentStays) {
    NavAgent* a = Spawn(Vec3(-10, 0, 12));
    a->SetDestination(Vec3(10, 0, 12));
    Run(0.5f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    CaptureSink log;
    // One NaN component is enough to refuse the whole call. The earlier destination stays in
    // force, as the walk at the end of this part shows.
    EXPECT_FALSE(a->SetDestination(Vec3(nan, 0, 0)));
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
    EXPECT_FALSE(a->Warp(Vec3(0, INFINITY, 0)));
    EXPECT_EQ(log.CountSeverity(Severity::Error), 2u);
    a->SetSpeed(nan);
    a->SetRadius(-1);
    // Both setters refuse their value and log one error each, which takes the count from 2 to 4.
    // The NaN speed and the negative radius leave the old values in place.
    EXPECT_EQ(log.CountSeverity(Severity::Error), 4u);
    EXPECT_EQ(a->Speed(), 3.5f);
    EXPECT_EQ(a->Radius(), 0.5f);
    // Still walking to the last good destination.
    EXPECT_TRUE(RunUntil([&] { return Flat(At(a), Vec3(10, 0, 12)) < 0.2f; }, 10.0f));
    EXPECT_TRUE(IsFinite(At(a)));

    // An object placed at a non-finite position is kept off the crowd.
    log.Clear();
    SceneObject* o = rt.GetWorld().CreateObject("Broken");
    o->Transform().SetPosition(Vec3(nan, 0, 0));
    NavAgent* b = o->AddComponent<NavAgent>();
    EXPECT_FALSE(b->IsOnNavMesh());
    // Twelve more frames at the same bad position must not add to the single error logged when the
    // component joined.
    Run(0.2f);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
    EXPECT_FALSE(b->SetDestination(Vec3(0, 0, 12)));
}

TEST_F(NavAgents, AgentOffTheNavmeshWaitsUntilMovedOntoIt) {
    CaptureSink log;
    // The sink is created before the agent because the message comes while the component is being
    // added.
    NavAgent* a = Spawn(Vec3(100, 0, 100), "Lost");
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_TRUE(log.ContainsPrefix("NavAgent on 'Lost': no navmesh near"));
    Run(0.5f);
    EXPECT_FALSE(a->SetDestination(Vec3(0, 0, 12)));
    EXPECT_EQ(At(a), Vec3(100, 0, 100));
    // Carried around off the navmesh by game code: retried at every move, reported once.
    Run(0.5f, [&] { a->Transform().Translate(Vec3(0.1f, 0, 0)); });
    // The object moved in each of the 30 frames and each retry failed, but the total stays at the
    // first line.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(a->IsOnNavMesh());
    a->Transform().SetPosition(Vec3(-10, 0, 12));
    // No call on the agent is needed: running frames after the move is enough for it to notice the
    // new position and join.
    Run(0.1f);
    EXPECT_TRUE(a->IsOnNavMesh());
    EXPECT_TRUE(a->SetDestination(Vec3(0, 0, 12)));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(NavAgents, RotationFollowsVelocityAndPositionWritesCanBeTurnedOff) {
    NavAgent* a = Spawn(Vec3(-10, 0, 12));
    a->SetDestination(Vec3(10, 0, 12));  // along +x
    Run(2.0f);
    // An unrotated object faces +z, so looking along +x proves that the agent turned a quarter
    // circle to match its walk.
    EXPECT_GT(a->Transform().Forward().x, 0.99f);

    NavAgent* b = Spawn(Vec3(-10, 0, -12), "Ghost");
    // With both writes off the crowd still moves the agent, but the transform is left for game
    // code to drive.
    b->SetUpdatePosition(false);
    b->SetUpdateRotation(false);
    const Vec3 start = At(b);
    b->SetDestination(Vec3(10, 0, -12));
    Run(1.0f);
    EXPECT_EQ(At(b), start);
    // NextPosition tells where the crowd has the agent. It has gone more than 2 m ahead while the
    // transform has not moved.
    EXPECT_GT(b->NextPosition().x, -8.0f);
    EXPECT_GT(b->Transform().Forward().z, 0.99f);
}

TEST_F(NavAgents, UnreachableDestinationEndsAtTheClosestPoint) {
    NavAgent* a = Spawn(Vec3(-10, 0, 0));
    a->SetDestination(Vec3(15, 0, 15));  // inside the pen
    // The walk must be seen to start first. The agent stands still before its path is planned, so
    // waiting for standstill alone would succeed at once.
    ASSERT_TRUE(RunUntil([&] { return a->HasPath() && glm::length(a->Velocity()) > 1.0f; }, 2.0f));
    ASSERT_TRUE(RunUntil([&] { return glm::length(a->Velocity()) < 0.01f; }, 20.0f));
    // The band of 3 to 5.5 m shows that it came up to the pen and halted outside, neither getting
    // in nor giving up where it began.
    EXPECT_GT(Flat(At(a), Vec3(15, 0, 15)), 3.0f);
    EXPECT_LT(Flat(At(a), Vec3(15, 0, 15)), 5.5f);
}

TEST_F(NavAgents, ResetPathBringsTheAgentToAStop) {
    NavAgent* a = Spawn(Vec3(-10, 0, 12));
    a->SetDestination(Vec3(10, 0, 12));
    Run(1.0f);
    a->ResetPath();
    // The path is gone at once, but the agent does not freeze: it brakes over the following steps,
    // so its velocity is checked only a second later.
    EXPECT_FALSE(a->HasPath());
    EXPECT_EQ(a->RemainingDistance(), 0.0f);
    Run(1.0f);
    EXPECT_LT(glm::length(a->Velocity()), 0.01f);
}

// A horde re-targeted in one step: the changes are applied a budget per step, oldest first, and
// every agent gets its path.
class Horde : public NavAgents {
protected:
    Horde() : NavAgents(HordeSettings()) {}
    // Static because it runs to make the argument of the base constructor, when no part of the
    // object exists yet.
    static NavSettings HordeSettings() {
        NavSettings s;
        s.crowd.maxAgents = 16;  // grows as agents join
        s.crowd.retargetsPerStep = 40;
        return s;
    }
};

TEST_F(Horde, RetargetingManyAgentsIsSpreadOverSteps) {
    std::vector<NavAgent*> agents;
    // Twenty columns by ten rows, 1.2 m apart, starting at (-18, -18). The spacing exceeds the 1 m
    // width of two default radii, so the agents do not start out overlapping.
    for (int i = 0; i < 200; ++i)
        agents.push_back(
            Spawn(Vec3(-18.0f + static_cast<float>(i % 20) * 1.2f, 0, -18.0f + (i / 20) * 1.2f)));
    EXPECT_EQ(nav->AgentsOnNavMesh(), 200);
    for (NavAgent* a : agents) ASSERT_TRUE(a->SetDestination(Vec3(10, 0, 12)));
    EXPECT_EQ(nav->RetargetsWaiting(), 200);
    // Steps the system directly, not through a frame, so that exactly one budget is spent: 200
    // waiting less 40 leaves 160.
    nav->Step(Time::kFixedStep);
    EXPECT_EQ(nav->RetargetsWaiting(), 160);
    int withPath = 0;
    // Agents still in the queue count as pending, so none of them looks as if it had no
    // destination while it waits its turn.
    for (NavAgent* a : agents) withPath += a->HasPath() || a->PathPending() ? 1 : 0;
    EXPECT_EQ(withPath, 200);
    // Four more budgets of 40 use up the remaining 160.
    for (int i = 0; i < 4; ++i) nav->Step(Time::kFixedStep);
    EXPECT_EQ(nav->RetargetsWaiting(), 0);
    // Waits for the last path, since an unplanned one reports an infinite distance and would make
    // the sum below useless.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (NavAgent* a : agents)
                if (!a->HasPath() || a->PathPending()) return false;
            return true;
        },
        5.0f));
    // All head for the goal (those at the back held up by the crowd in front, but not stuck).
    float before = 0, after = 0;
    for (NavAgent* a : agents) before += a->RemainingDistance();
    Run(2.0f);
    for (NavAgent* a : agents) {
        ASSERT_TRUE(std::isfinite(a->RemainingDistance()));
        after += a->RemainingDistance();
    }
    // 200 agents times 2 s times 1.5 m/s is 600 m in total. It is a bound on the sum, so single
    // agents may be held up in the crowd.
    EXPECT_LT(after, before - 200 * 2.0f * 1.5f);  // at least 1.5 m/s on average
}

// ---- Scene loading -----------------------------------------------------------------------------------

namespace {
// Scenes of one agent; the navmesh geometry comes from the test's geometry source.
class AgentScenes : public SceneSource {
public:
    bool Exists(const std::string& name) const override { return name == "Level" || name == "Menu"; }
    // A scene with no objects is an empty list, not an empty optional, so "Menu" loads as a valid
    // scene. "Level" sets the position before adding the agent, as the fixture's Spawn does.
    std::optional<std::vector<std::unique_ptr<SceneObject>>> Build(const std::string& name) override {
        std::vector<std::unique_ptr<SceneObject>> roots;
        if (name == "Level") {
            auto o = std::make_unique<SceneObject>("Zombie");
            o->Transform().SetPosition(Vec3(-10, 0, 12));
            o->AddComponent<NavAgent>();
            roots.push_back(std::move(o));
        }
        return roots;
    }
};
}  // namespace

TEST(NavScenes, NavmeshIsBuiltAtSceneLoadAndAgentsArePlacedOnIt) {
    RegisterNavTypes();
    Runtime rt;
    AgentScenes scenes;
    rt.Scenes().SetSource(&scenes);
    NavSystem* nav = rt.AddSubsystem(std::make_unique<NavSystem>());
    // The source is a callback, asked for geometry when a scene loads. This test never calls Build
    // itself.
    nav->SetGeometrySource([] { return PenLevel(); });
    CaptureSink log;
    rt.Scenes().Load("Level");
    rt.Frame(kFrame);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
    ASSERT_TRUE(NavMesh::IsAvailable());
    EXPECT_TRUE(NavMesh::SamplePosition(Vec3(-10, 0, 3), 0.5f));
    EXPECT_EQ(NavMesh::CalculatePath(Vec3(-10, 0, 0), Vec3(10, 0, 0)).status, NavPathStatus::Complete);
    // The same wall seen two ways: a path round it is complete, while the straight line from x =
    // -5 to 5 is blocked, which Raycast reports as true.
    EXPECT_TRUE(NavMesh::Raycast(Vec3(-5, 0, 0), Vec3(5, 0, 0)));
    NavAgent* z = rt.GetWorld().FindPath("Zombie")->GetComponent<NavAgent>();
    ASSERT_TRUE(z->IsOnNavMesh());
    EXPECT_TRUE(z->SetDestination(Vec3(10, 0, 12)));
    for (int i = 0; i < 120; ++i) rt.Frame(kFrame);
    // In 2 s at 3.5 m/s, less about 0.8 m lost in speeding up, the agent covers some 6 m and gets
    // from x = -10 to about -4.
    EXPECT_GT(z->Transform().Position().x, -5.0f);

    // A scene without static geometry simply has no navmesh.
    nav->SetGeometrySource([] { return NavGeometry{}; });
    rt.Scenes().Load("Menu");
    rt.Frame(kFrame);
    // The navmesh of the previous scene must go too, or queries in the menu would still answer for
    // the old level.
    EXPECT_FALSE(NavMesh::IsAvailable());
    EXPECT_FALSE(NavMesh::SamplePosition(Vec3(-10, 0, 3), 0.5f));
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
    EXPECT_EQ(log.CountSeverity(Severity::Warning), 0u);
}

TEST(NavScenes, UnbuildableNavmeshLogsOneErrorAndAgentsStayWhereTheyAre) {
    Runtime rt;
    AgentScenes scenes;
    rt.Scenes().SetSource(&scenes);
    NavSystem* nav = rt.AddSubsystem(std::make_unique<NavSystem>());
    nav->SetGeometrySource([] {
        NavGeometry g;  // nothing but a wall
        // The triangle stands upright in the plane x = 0, so there is geometry but no ground to
        // walk on. That counts as a failed build, unlike the empty geometry above, which is
        // accepted silently.
        g.AddTriangle(Vec3(0, 0, 0), Vec3(0, 3, 0), Vec3(0, 0, 5));
        return g;
    });
    CaptureSink log;
    rt.Scenes().Load("Level");
    rt.Frame(kFrame);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
    EXPECT_TRUE(log.ContainsPrefix("navmesh: cannot build"));
    EXPECT_FALSE(NavMesh::IsAvailable());
    NavAgent* z = rt.GetWorld().FindPath("Zombie")->GetComponent<NavAgent>();
    EXPECT_FALSE(z->IsOnNavMesh());
    EXPECT_FALSE(z->SetDestination(Vec3(10, 0, 12)));
    for (int i = 0; i < 60; ++i) rt.Frame(kFrame);
    EXPECT_EQ(z->Transform().Position(), Vec3(-10, 0, 12));
    // The build failure stays the only message. The agent does not add its own complaint about
    // having no navmesh, at load or in the 60 frames since.
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
    EXPECT_EQ(log.CountSeverity(Severity::Warning), 0u);

    // A navmesh built later picks the agent up where it stands.
    ASSERT_TRUE(nav->Build(PenLevel()));
    // Checked without running a frame, so it is Build itself that puts waiting agents onto the new
    // navmesh.
    EXPECT_TRUE(z->IsOnNavMesh());
    EXPECT_LT(glm::distance(z->Transform().Position(), Vec3(-10, 0, 12)), 0.2f);
}

TEST(NavScenes, AgentWithoutANavigationSystemWarnsOnceAndStays) {
    Runtime rt;
    CaptureSink log;
    SceneObject* o = rt.GetWorld().CreateObject("Stray");
    NavAgent* a = o->AddComponent<NavAgent>();
    EXPECT_FALSE(a->SetDestination(Vec3(1, 0, 0)));
    for (int i = 0; i < 10; ++i) rt.Frame(kFrame);
    // Adding the component, the refused destination and ten frames share a single warning between
    // them.
    EXPECT_EQ(log.CountSeverity(Severity::Warning), 1u);
    EXPECT_EQ(o->Transform().Position(), Vec3(0.0f));
}

TEST(NavScenes, NavAgentFieldsAreReflectedByName) {
    RegisterNavTypes();
    const ComponentType* t = TypeRegistry::Instance().Find("NavAgent");
    ASSERT_TRUE(t);
    // Lookup is by string, so the compiler cannot catch a renamed or forgotten field. The loop
    // prints the name of the one that is missing.
    for (const char* f : {"speed", "angularSpeed", "acceleration", "stoppingDistance", "radius", "height",
                          "isStopped", "updatePosition", "updateRotation"})
        EXPECT_TRUE(t->info->FindField(f)) << f;
    EXPECT_TRUE(t->info->FindMethod("ResetPath"));
}

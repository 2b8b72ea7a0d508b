// Perception, target tracking, waypoints and the progress flag of the zombie controller.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/TypeRegistry.h"
#include "game/zombie/WayPointContainer.h"
#include "game/zombie/ZombieTestRig.h"

namespace {

// Stands in for the player's PlayerManager: perception only asks for the type name.
class StubPlayer : public engine::Component {
public:
    static void Describe(engine::Describer<StubPlayer>&) {}
};

// Each test gets a fresh fixture. rt is a member, so it is built before the constructor body runs,
// and the engine and zombie types are already registered when StubPlayer is added under the name
// perception looks up.
class ZombieManagerTest : public ::testing::Test {
protected:
    ZombieManagerTest() { engine::TypeRegistry::Instance().Register<StubPlayer>("PlayerManager"); }
    gametest::ZombieRuntime rt;
};

// Gives a point on the ground plane measured from the origin, where 0 degrees is +Z and positive
// angles turn towards +X. AtBearing(90, 5) is about (5, 0, 0). The result works as a bearing only
// for a zombie left at the default position and facing +Z.
engine::Vec3 AtBearing(float degreesRight, float distance) {
    const float r = glm::radians(degreesRight);
    return {std::sin(r) * distance, 0.0f, std::cos(r) * distance};
}

// The look angle is the full width of the cone, so half of it lies on each side and the edge
// itself is outside. With 90 the limit is 45: bearing 50 is missed and 30 is seen.
TEST_F(ZombieManagerTest, ViewConeIsStrictAndDefaultAngleSeesNothing) {
    struct Case {
        float lookAngle, bearing;
        bool seen;
    };
    const Case cases[] = {
        {0.0f, 0.0f, false},     // default angle: not even straight ahead
        {180.0f, 90.0f, false},  // exactly at half the view angle
        {180.0f, 89.0f, true},
        {180.0f, -89.0f, true},
        {90.0f, 50.0f, false},
        {90.0f, 30.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.lookAngle << " bearing " << c.bearing);
        auto* zm = rt.MakeZombie({.lookAngle = c.lookAngle});
        engine::SceneObject* p = rt.MakePlayer<StubPlayer>(AtBearing(c.bearing, 5.0f));
        rt.Frames(1);
        zm->CheckVisibility(*zm);
        EXPECT_EQ(static_cast<bool>(zm->currentTarget), c.seen);
        // Both objects go before the next case, because every case builds its zombie at the origin
        // and a leftover player could be seen by the next one.
        rt.W().DestroyNow(&zm->Object());
        rt.W().DestroyNow(p);
    }
}

TEST_F(ZombieManagerTest, OutsideTheRadiusOrWithoutPlayerManagerIsIgnored) {
    // The player stands at 6, beyond the radius of 4, so the crate at 2 is the only collider in
    // reach.
    auto* zm = rt.MakeZombie({.lookAngle = 120.0f, .lookRadius = 4.0f});
    rt.MakePlayer<StubPlayer>({0, 0, 6});
    // A collider on the target layer without a PlayerManager: skipped silently.
    auto* other = rt.W().CreateObject("Crate");
    // This layer is in the zombie's target mask, so what rules the crate out is the missing
    // component, not the layer.
    other->SetLayer(gametest::kPlayerLayer);
    other->Transform().SetPosition({0, 0, 2});
    other->AddComponent<engine::BoxCollider>();
    rt.Frames(1);
    rt.log.Clear();
    zm->CheckVisibility(*zm);
    EXPECT_FALSE(zm->currentTarget);
    EXPECT_EQ(rt.log.Count("Find The Player Mark"), 0u);
}

TEST_F(ZombieManagerTest, ObstacleBlocksSightAndIsLoggedEveryCheck) {
    auto* zm = rt.MakeZombie({.lookAngle = 120.0f});
    rt.MakePlayer<StubPlayer>({0, 0, 6});
    rt.MakeWall({0, 0, 3}, {4, 4, 0.5f});
    rt.Frames(1);
    // Drops what the frame itself logged, so the counts of 2 below come from the two direct calls
    // alone.
    rt.log.Clear();
    zm->CheckVisibility(*zm);
    zm->CheckVisibility(*zm);
    EXPECT_FALSE(zm->currentTarget);
    EXPECT_EQ(rt.log.Count("Find The Player Mark"), 2u);
    EXPECT_EQ(rt.log.Count(" Angle Pass "), 2u);
    EXPECT_EQ(rt.log.Count(" Obstacle There "), 2u);
}

TEST_F(ZombieManagerTest, TrackingGivesSignedBearingLeftPositiveAndDistance) {
    auto* zm = rt.MakeZombie({});
    engine::SceneObject* p = rt.MakePlayer<StubPlayer>({-3, 0, 0});
    rt.Frames(1);
    zm->currentState.Reset();  // inert: the pursuit would turn the zombie
    zm->currentTarget = p->GetComponent<StubPlayer>();
    // Seeded above zero so that the next frame has something to count down.
    zm->AttackCoolDownTime = 1.0f;
    rt.Frames(1);
    // The sign is the opposite of AtBearing's: a target at x = -3 is on the left and gives +90,
    // one at x = +3 gives -90.
    EXPECT_NEAR(zm->AnglefromCurrentTarget, 90.0f, 1e-3f);
    EXPECT_NEAR(zm->DistanceToTarget, 3.0f, 1e-5f);
    EXPECT_LT(zm->AttackCoolDownTime, 1.0f);
    p->Transform().SetPosition({3, 0, 0});
    rt.Frames(1);
    EXPECT_NEAR(zm->AnglefromCurrentTarget, -90.0f, 1e-3f);
    // Straight behind: the zero cross product counts as positive.
    p->Transform().SetPosition({0, 0, -2});
    rt.Frames(1);
    EXPECT_NEAR(zm->AnglefromCurrentTarget, 180.0f, 1e-3f);
}

// The walk is depth first, so A1 comes between A and B. An inactive node takes its whole subtree
// with it, and the container's own object is not a node.
TEST_F(ZombieManagerTest, WayPointContainerTakesActiveDescendantsInHierarchyOrder) {
    auto path = std::make_unique<engine::SceneObject>("Path");
    auto* a = path->AdoptChild(std::make_unique<engine::SceneObject>("A"));
    a->AdoptChild(std::make_unique<engine::SceneObject>("A1"));
    auto* hidden = path->AdoptChild(std::make_unique<engine::SceneObject>("Hidden"));
    hidden->SetActive(false);
    hidden->AdoptChild(std::make_unique<engine::SceneObject>("UnderHidden"));
    path->AdoptChild(std::make_unique<engine::SceneObject>("B"));
    auto* c = path->AddComponent<game::WayPointContainer>();
    // No frame runs between this call and the reading of Nodes, so the list has to be complete
    // once the tree is attached. c stays usable because the world now owns the same object.
    rt.W().Attach(std::move(path));
    std::vector<std::string> names;
    for (const auto& n : c->Nodes) names.push_back(n->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A1", "B"}));
}

TEST_F(ZombieManagerTest, FirstFrameAppendsPathAndPicksInitialState) {
    auto* idle = rt.MakeZombie({});
    auto* walker = rt.MakeZombie({});
    auto path = std::make_unique<engine::SceneObject>("Path");
    path->AdoptChild(std::make_unique<engine::SceneObject>("P0"));
    path->AdoptChild(std::make_unique<engine::SceneObject>("P1"));
    auto* c = path->AddComponent<game::WayPointContainer>();
    rt.W().Attach(std::move(path));
    // Set after MakeZombie has already attached the zombie, so the path has to be picked up on the
    // first frame and not at creation.
    walker->Path = c;
    rt.Frames(1);
    EXPECT_EQ(idle->currentState.Get(), idle->IdleState.Get());
    EXPECT_EQ(walker->currentState.Get(), walker->RoamingState.Get());
    EXPECT_EQ(walker->Nodes.size(), 2u);
    EXPECT_TRUE(idle->isIdle);
}

TEST_F(ZombieManagerTest, KilledZombieWithFlagIsAbsentInALaterRun) {
    auto* first = rt.MakeZombie({.flag = "Zombie_E0_1"});
    rt.Frames(1);
    EXPECT_TRUE(rt.log.Contains("else Condinion"));
    EXPECT_TRUE(rt.log.Contains("Zombie   0"));
    first->SetPlayerPrefValue();
    // The logged text is the flag name with the stored value 1 directly behind it.
    EXPECT_TRUE(rt.log.Contains("Zombie_E0_11"));
    EXPECT_EQ(rt.store->GetInt("Zombie_E0_1"), 1);
    // A later run loads the same zombie: it removes itself at once and never acts.
    rt.log.Clear();
    // The store outlives the first zombie, which is how one runtime can play a later run. No frame
    // is run before the checks: the zombie has to switch itself off while being attached.
    auto* again = rt.MakeZombie({.flag = "Zombie_E0_1"});
    EXPECT_TRUE(rt.log.Contains("if Condinion"));
    EXPECT_TRUE(rt.log.Contains("Zombie   1"));
    EXPECT_FALSE(again->Object().ActiveSelf());
    // No flag: present in every run.
    auto* plain = rt.MakeZombie({});
    EXPECT_TRUE(plain->Object().ActiveInHierarchy());
}

TEST_F(ZombieManagerTest, OutOfRangeNodeIsOneContentErrorAndNoMove) {
    auto* zm = rt.MakeZombie({});
    zm->Nodes.emplace_back(rt.W().CreateObject("N0"));
    rt.Frames(1);
    zm->CurrentNode = 5;
    // Set by hand because the frame may already have moved the machine on from roaming.
    zm->currentState = zm->RoamingState.Get();
    // A baseline, so that only errors from the three steps count. Three steps may add one error in
    // total, and the bad index 5 is left as it is rather than clamped.
    const size_t errors = rt.log.CountSeverity(engine::Severity::Error);
    for (int i = 0; i < 3; ++i) zm->HandleStateMachine();
    EXPECT_EQ(rt.log.CountSeverity(engine::Severity::Error), errors + 1);
    EXPECT_EQ(zm->currentState.Get(), zm->RoamingState.Get());
    EXPECT_EQ(zm->CurrentNode, 5);
}

}  // namespace

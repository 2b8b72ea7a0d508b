// Episode 4 of the gameplay scene: its creature, spawner, clock and shell thrower load cleanly, and a
// direction marker on the direction canvas sticks to the screen edges and leaves with its object.
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "game/armed/AiRagDoll.h"
#include "game/armed/ArmedTypes.h"
#include "game/armed/AttackingAnimal.h"
#include "game/armed/EnemyDirection.h"
#include "game/armed/GameTimer.h"
#include "game/episode/EpisodeTestRuntime.h"
#include "game/player/PlayerTypes.h"
#include "game/player/WeaponManager.h"
#include "game/zombie/ZombieTypes.h"

namespace {

class GamePlayMonsters : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterNavTypes();
        engine::RegisterAnimationTypes();
        game::RegisterPlayerTypes();
        game::RegisterWeaponTypes();
        game::RegisterZombieTypes();
        game::RegisterArmedTypes();
        rt.Rt().AddSubsystem(std::make_unique<engine::PhysicsSystem>());
        rt.Rt().AddSubsystem(std::make_unique<engine::NavSystem>());
        rt.Rt().AddSubsystem(std::make_unique<engine::AnimationSystem>());
        ASSERT_TRUE(rt.StartGamePlay(4, 1));
        rt.Frames(2);
    }
    gametest::EpisodeTestRuntime rt;
};

TEST_F(GamePlayMonsters, EpisodeFourLoadsItsCreatureSpawnerClockAndThrower) {
    for (const engine::LogLine& l : rt.log.Lines())
        if (l.severity == engine::Severity::Error) ADD_FAILURE() << l.text;
    const std::string m = "Episodes/Episode4/Env/Monsters/";
    engine::SceneObject* g = rt.Find(m + "Gorilla");
    ASSERT_NE(g, nullptr);
    auto* aa = g->GetComponent<game::AttackingAnimal>();
    ASSERT_NE(aa, nullptr);
    EXPECT_EQ(aa->Waypoint.size(), 4u);
    EXPECT_EQ(aa->Player.Get(), &rt.Player());
    EXPECT_TRUE(aa->agent->IsOnNavMesh());
    EXPECT_FALSE(aa->RD->rbs.empty());
    // Every body part is a hit box without health: guns leave it standing.
    for (const auto& b : aa->RD->rbs) EXPECT_EQ(b->Object().Tag(), "Enemy");
    ASSERT_NE(rt.Find(m + "LevelClock"), nullptr);
    EXPECT_LT(rt.Find(m + "LevelClock")->GetComponent<game::GameTimer>()->finalcountdown, 180.0f);
    // The gorilla's marker is on the direction canvas.
    auto* dir = g->GetComponent<game::EnemyDirection>();
    ASSERT_TRUE(dir && dir->WayPoint);
    EXPECT_EQ(dir->WayPoint->Parent(), &rt.Handler().DirectionCanvas->Object());
    // The player's knife and the body that shells look for.
    EXPECT_NE(rt.Find("Player/Recoil/PlayerCam/Knife/Arm/Blade"), nullptr);
    EXPECT_NE(rt.Player().GetComponent<engine::RigidBody>(), nullptr);
}

TEST_F(GamePlayMonsters, AMarkerSticksToTheScreenEdgesAndLeavesWithItsObject) {
    engine::SceneObject* cam = rt.Handler().PlayerCam.Get();
    ASSERT_NE(cam, nullptr);
    rt.Player().Transform().SetPosition({0, 1, 24});
    rt.Player().Transform().SetRotation(engine::Quat(1, 0, 0, 0));
    cam->Transform().SetLocalRotation(engine::Quat(1, 0, 0, 0));
    engine::SceneObject* o = rt.Rt().GetWorld().CreateObject("Objective");
    o->Transform().SetPosition({0, 0, 40});
    auto* dir = o->AddComponent<game::EnemyDirection>();
    dir->WayPointPrefab = engine::TemplateLibrary::Get("direction_marker");
    dir->MaxDist = 3.0f;
    rt.Frames(2);
    ASSERT_TRUE(dir->WayPoint);
    engine::SceneObject* marker = dir->WayPoint.Get();
    EXPECT_TRUE(marker->ActiveInHierarchy());
    EXPECT_EQ(dir->Distance->GetText(), "16m");
    // Far to the right and high up: held 18 pixels (half the marker) inside the edges.
    struct Case {
        engine::Vec3 at;
        float x, y;  // -1: not clamped on that axis
    };
    const Case cases[] = {{{400, 0, 40}, 1280 - 18, -1}, {{-400, 0, 40}, 18, -1}, {{0, 400, 40}, -1, 720 - 18},
                          {{0, -400, 40}, -1, 18}};
    for (const Case& c : cases) {
        o->Transform().SetPosition(c.at);
        rt.Frames(1);
        const engine::Vec3 s = dir->ScreenPoint();
        if (c.x >= 0) {
            EXPECT_FLOAT_EQ(s.x, c.x) << c.at.x << "," << c.at.y;
        }
        if (c.y >= 0) {
            EXPECT_FLOAT_EQ(s.y, c.y) << c.at.x << "," << c.at.y;
        }
        EXPECT_TRUE(marker->ActiveSelf());
    }
    // Behind the camera: hidden.
    o->Transform().SetPosition({0, 0, 10});
    rt.Frames(1);
    EXPECT_FALSE(marker->ActiveSelf());
    o->Transform().SetPosition({0, 0, 40});
    rt.Frames(1);
    EXPECT_TRUE(marker->ActiveSelf());
    // Its object switched off: the marker goes with it, and comes back with it.
    o->SetActive(false);
    rt.Frames(1);
    EXPECT_FALSE(marker->ActiveSelf());
    o->SetActive(true);
    rt.Frames(1);
    EXPECT_TRUE(marker->ActiveSelf());
    // Destroyed: the marker is destroyed too.
    const engine::Ref<engine::SceneObject> markerRef(marker);
    rt.Rt().GetWorld().Destroy(o);
    rt.Frames(2);
    EXPECT_FALSE(markerRef);
}

}  // namespace

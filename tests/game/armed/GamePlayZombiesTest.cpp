// The zombies placed in episode 0 of the gameplay scene load, roam and are remembered once killed.
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/content/ContentChecker.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/NavTypes.h"
#include "game/armed/AIHealth.h"
#include "game/armed/ArmedTypes.h"
#include "game/episode/EpisodeTestRuntime.h"
#include "game/player/PlayerTypes.h"
#include "game/player/WeaponManager.h"
#include "game/zombie/ZombieManager.h"
#include "game/zombie/ZombieTypes.h"

namespace {

TEST(GamePlayZombies, EpisodeZeroZombiesLoadWithTheEpisodeAndHaveTheirPaths) {
    engine::RegisterNavTypes();
    engine::RegisterAnimationTypes();
    game::RegisterPlayerTypes();
    game::RegisterWeaponTypes();
    game::RegisterZombieTypes();
    game::RegisterArmedTypes();
    gametest::EpisodeTestRuntime rt;
    rt.Rt().AddSubsystem(std::make_unique<engine::PhysicsSystem>());
    rt.Rt().AddSubsystem(std::make_unique<engine::NavSystem>());
    rt.Rt().AddSubsystem(std::make_unique<engine::AnimationSystem>());
    ASSERT_TRUE(rt.StartGamePlay(0, 0));
    // The episode's floor is activated after the scene loaded; the set-up builds the navmesh again.
    ASSERT_NE(engine::NavSystem::Find()->Mesh(), nullptr);
    rt.Frames(2);
    for (const engine::LogLine& l : rt.log.Lines()) {
        if (l.severity == engine::Severity::Error) {
            EXPECT_EQ(l.text.find("ombie"), std::string::npos) << l.text;
        }
    }
    for (int i = 0; i < 4; ++i) {
        const std::string path = "Episodes/Episode0/Env/Zombies/Zombie" + std::to_string(i);
        engine::SceneObject* z = rt.Find(path);
        ASSERT_NE(z, nullptr) << path;
        EXPECT_TRUE(z->ActiveInHierarchy()) << path;
        auto* zm = z->GetComponent<game::ZombieManager>();
        ASSERT_NE(zm, nullptr);
        EXPECT_EQ(zm->PlayerPrefValue, "E0_Zombie_" + std::to_string(i));
        EXPECT_TRUE(zm->currentState) << path;
        EXPECT_EQ(zm->Nodes.empty(), i == 3) << path;
        EXPECT_TRUE(zm->Zombieagent->IsOnNavMesh()) << path;
    }
    // The first zombie starts on its first waypoint: it waits there, then walks on.
    engine::SceneObject* z0 = rt.Find("Episodes/Episode0/Env/Zombies/Zombie0");
    const engine::Vec3 start = z0->Transform().Position();
    rt.Seconds(6.0);
    EXPECT_GT(glm::length(z0->Transform().Position() - start), 0.5f);
    // Killing one during a wave stores its flag and counts it for the wave too.
    rt.Handler().WaveStarted = true;
    rt.Handler().TotalEnemiesInWave = 2;
    const int before = rt.Handler().EnemiesKilledInWave;
    auto* health = rt.Find("Episodes/Episode0/Env/Zombies/Zombie2")->GetComponent<game::AIHealth>();
    health->GetDamage(1000.0f, {0, 0, 1}, 1.0f);
    health->GetDamage(1000.0f, {0, 0, 1}, 1.0f);
    EXPECT_EQ(rt.store->GetInt("E0_Zombie_2"), 1);
    EXPECT_EQ(rt.Handler().EnemiesKilledInWave, before + 1);
}

}  // namespace

namespace {

// The checker the program runs with --check-content, over this subsystem's content files.
TEST(ZombieContent, TemplatesArenaAndAttackAssetsAreValid) {
    engine::RegisterNavTypes();
    engine::RegisterAnimationTypes();
    game::RegisterPlayerTypes();
    game::RegisterWeaponTypes();
    game::RegisterZombieTypes();
    game::RegisterArmedTypes();
    gametest::EpisodeTestRuntime rt;
    const auto errors = engine::ContentChecker::CheckAll("content");
    for (const std::string& e : errors) {
        const bool ours = e.find("zombie") != std::string::npos || e.find("weapons/") != std::string::npos ||
                          e.find("ZombieArena") != std::string::npos || e.find("Zombies") != std::string::npos;
        EXPECT_FALSE(ours) << e;
    }
}

}  // namespace

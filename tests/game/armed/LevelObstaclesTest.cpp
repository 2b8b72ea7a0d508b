// Level walls and crates block the enemies' sight in every episode, while the navmesh and the
// player still stand on and bump into them.
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/content/AssetLibrary.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "game/armed/AIAgent.h"
#include "game/armed/AIAgentConfig.h"
#include "game/episode/EpisodeTestRuntime.h"
#include "game/zombie/ZombieManager.h"

namespace {

// Checks obstacle layers from both ends: first the masks, then the sight test that uses them. This
// helper walks an episode's object tree and gathers its walls and crates. The first test compares
// each one's layer with the obstacle masks of a placed zombie and of two agent configs, for nine
// episodes. The second moves the player across a wall and asks the same zombie to look each time.
void CollectBlocks(engine::SceneObject& o, std::vector<engine::SceneObject*>& out) {
    const std::string& n = o.Name();
    // `rfind(prefix, 0) == 0` means "starts with", so "WallRight" matches. A match without a box
    // collider is left out.
    if ((n.rfind("Wall", 0) == 0 || n.rfind("Crate", 0) == 0) && o.GetComponent<engine::BoxCollider>())
        out.push_back(&o);
    for (size_t i = 0; i < o.ChildCount(); ++i) CollectBlocks(o.Child(i), out);
}

TEST(LevelObstacles, EveryEpisodesWallsAndCratesBlockZombieAndAgentSight) {
    gametest::EpisodeTestRuntime rt;
    rt.Rt().AddSubsystem(std::make_unique<engine::NavSystem>());
    rt.Rt().AddSubsystem(std::make_unique<engine::AnimationSystem>());
    ASSERT_TRUE(rt.StartGamePlay(0, 2));
    auto* zm = rt.Find("Episodes/Episode0/Env/Zombies/Zombie3")->GetComponent<game::ZombieManager>();
    ASSERT_NE(zm, nullptr);
    const auto ranged = engine::AssetLibrary::Get<game::AIAgentConfig>("agent_ranged");
    const auto melee = engine::AssetLibrary::Get<game::AIAgentConfig>("agent_melee");
    ASSERT_TRUE(ranged && melee);
    for (int e = 0; e < 9; ++e) {
        std::vector<engine::SceneObject*> blocks;
        CollectBlocks(*rt.Find("Episodes/Episode" + std::to_string(e) + "/Env"), blocks);
        // The minimum count keeps the loop below from passing just because few or no blocks were
        // found.
        EXPECT_GE(blocks.size(), 9u) << "episode " << e;
        for (engine::SceneObject* b : blocks) {
            // Layer() is an index while the masks hold one bit per layer, so layer 3 is tested as
            // 1u << 3 = 8.
            const uint32_t bit = 1u << b->Layer();
            EXPECT_TRUE(zm->obstacle & bit) << b->Path();
            EXPECT_TRUE(ranged->obstacle & bit) << b->Path();
            EXPECT_TRUE(melee->obstacle & bit) << b->Path();
        }
    }
    // Walls still make the navmesh's edges and stop the player.
    EXPECT_NE(engine::NavSystem::Find()->Mesh(), nullptr);
    const auto hit = engine::Physics::Raycast({0, 1, 60}, {1, 0, 0}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), "WallRight");
}

TEST(LevelObstacles, AZombieNoLongerSeesThePlayerThroughTheEpisodeWall) {
    gametest::EpisodeTestRuntime rt;
    rt.Rt().AddSubsystem(std::make_unique<engine::NavSystem>());
    rt.Rt().AddSubsystem(std::make_unique<engine::AnimationSystem>());
    ASSERT_TRUE(rt.StartGamePlay(0, 2));
    rt.Frames(2);
    auto* zm = rt.Find("Episodes/Episode0/Env/Zombies/Zombie3")->GetComponent<game::ZombieManager>();
    ASSERT_TRUE(zm && rt.Handler().Player);
    engine::SceneObject& player = rt.Player();
    // Zombie3 stands at (9, 0, 66) facing 200 degrees; (14, 1, 56) lies inside its cone and radius,
    // but beyond the right wall (x 12..13).
    player.Transform().SetPosition({14, 1, 56});
    // No frame runs between the move and the check, so physics must be given the new position
    // here.
    engine::Physics::SyncTransforms();
    zm->CheckVisibility(*zm);
    EXPECT_FALSE(zm->currentTarget) << "seen through the wall";
    // Same zombie and pose, now with a clear line: x runs from 9 to 11, short of the wall at 12.
    // Seeing the player here shows that the earlier miss was not down to a zombie that sees
    // nothing.
    player.Transform().SetPosition({11, 1, 56});
    engine::Physics::SyncTransforms();
    zm->CheckVisibility(*zm);
    EXPECT_TRUE(zm->currentTarget) << "on this side it is seen";
}

}  // namespace

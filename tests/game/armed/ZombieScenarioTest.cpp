// The fixture arena end to end: a zombie sees the player, chases, strikes through its hit volume,
// and falls as a ragdoll from scripted shots.
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "game/armed/ArmedTestRig.h"
#include "game/player/ShooterManager.h"
#include "game/player/WeaponManager.h"
#include "game/state/SaveData.h"

namespace {

TEST(ZombieScenario, SeesChasesStrikesAndFallsFromShots) {
    gametest::ArmedRuntime rt;
    game::RegisterWeaponTypes();
    rt.Rt().AddSubsystem(std::make_unique<engine::InputSystem>());
    rt.Rt().AddSubsystem(std::make_unique<engine::TweenSystem>());
    rt.Bootstrap();
    rt.Frames(1);
    ASSERT_TRUE(rt.LoadScene("ZombieArena"));
    EXPECT_EQ(rt.log.CountSeverity(engine::Severity::Error), 0u) << "the arena loads cleanly";
    ASSERT_NE(rt.nav->Mesh(), nullptr) << "navmesh built from the arena's static colliders";

    engine::SceneObject* zombie = rt.W().FindPath("Zombie");
    engine::SceneObject* player = rt.W().FindPath("Player");
    ASSERT_TRUE(zombie && player);
    auto* zm = zombie->GetComponent<game::ZombieManager>();
    auto* ph = player->GetComponent<game::PlayerHealth>();
    auto* ragdoll = zombie->GetComponent<game::AiRagDoll>();
    auto* health = zombie->GetComponent<game::AIHealth>();
    ASSERT_TRUE(zm && ph && ragdoll && health);
    rt.Frames(2);
    EXPECT_EQ(zm->Nodes.size(), 2u);
    EXPECT_EQ(ragdoll->rbs.size(), 11u);

    // Sees the player (ten metres ahead, inside the cone).
    for (int i = 0; i < 600 && !zm->currentTarget; ++i) rt.Frames(1);
    ASSERT_TRUE(zm->currentTarget);
    EXPECT_EQ(zm->currentTarget.Get(), player->GetComponent<game::PlayerManager>());

    // Chases until close enough to attack.
    const float startDistance = zm->DistanceToTarget;
    for (int i = 0; i < 900 && zm->DistanceToTarget > zm->MaximumAttackDistance; ++i) rt.Frames(1);
    EXPECT_LT(zm->DistanceToTarget, startDistance);
    EXPECT_LE(zm->DistanceToTarget, zm->MaximumAttackDistance);

    // Strikes: the player loses health through the hit volume.
    for (int i = 0; i < 900 && ph->CurrentHealth >= ph->MaxHealth; ++i) rt.Frames(1);
    EXPECT_LT(ph->CurrentHealth, ph->MaxHealth);
    EXPECT_TRUE(rt.log.Contains("aaaaaaaaaaaaaaaaaaaaaaa"));

    // Scripted shots at the torso with the drawn pistol until the zombie falls.
    auto* wm = player->GetComponent<game::WeaponManager>();
    ASSERT_NE(wm, nullptr);
    game::ShooterManager* pistol = wm->Weapons[0]->GetComponent<game::ShooterManager>();
    ASSERT_TRUE(pistol->IsActiveAndEnabled());
    engine::SceneObject* cam = rt.W().FindPath("Player/PlayerCam");
    engine::SceneObject* hips = rt.W().FindPath("Zombie/Hips");
    for (int shot = 0; shot < 20 && !health->Killed; ++shot) {
        const engine::Vec3 from = cam->Transform().Position();
        cam->Transform().SetRotation(engine::LookRotation(hips->Transform().Position() + engine::Vec3(0, 0.1f, 0) - from));
        engine::Physics::SyncTransforms();
        pistol->ammo = 10;
        pistol->Shoot();
        rt.Frames(3);
    }
    ASSERT_TRUE(health->Killed);
    rt.Frames(5);
    EXPECT_FALSE(zm->isAlive);
    for (const auto& r : ragdoll->rbs) EXPECT_FALSE(r->IsKinematic());
    EXPECT_EQ(rt.store->GetInt("Arena_Zombie_0"), 1);
    EXPECT_EQ(rt.Record()->ES[0].EnemiesKilledInEachEpisode, 1);
    // The body falls and comes to rest on the floor.
    rt.Seconds(2.0);
    EXPECT_LT(hips->Transform().Position().y, 0.6f);
    EXPECT_GT(hips->Transform().Position().y, -0.5f);
    // ... and settles: a ragdoll left jittering would cost every step for the rest of the level.
    rt.Seconds(8.0);
    for (const auto& r : ragdoll->rbs) EXPECT_TRUE(r->IsSleeping()) << r->Object().Name();

    // Restarting the arena: the zombie killed once is gone at once.
    ASSERT_TRUE(rt.LoadScene("ZombieArena"));
    rt.Frames(2);
    engine::SceneObject* again = rt.W().FindPath("Zombie");
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->ActiveSelf());
    EXPECT_TRUE(rt.log.Contains("if Condinion"));
}

}  // namespace

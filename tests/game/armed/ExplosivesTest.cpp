// Projectiles (steered to a marked point or flying until they touch something) and timed bombs,
// against zombies with real ragdoll hit boxes.
#include <gtest/gtest.h>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/core/Instantiate.h"
#include "engine/nav/NavSystem.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/armed/AIHealth.h"
#include "game/armed/ArmedTestRig.h"
#include "game/episode/EpisodeTestRuntime.h"
#include "game/player/Bomb.h"
#include "game/player/BulletHitEffect.h"
#include "game/state/SaveData.h"
#include "game/zombie/ZombieTypes.h"

namespace {

using engine::Vec3;
// The last part of this path is the object name that Effects() looks for, so the two must change
// together.
constexpr const char* kEffect = "weapons/impact_ground";

class ExplosivesTest : public ::testing::Test {
protected:
    ExplosivesTest() { rt.Bootstrap(); }

    int Effects() const {
        // Counts active objects only, so an effect that has been switched off counts as gone just
        // like a destroyed one.
        int n = 0;
        rt.W().ForEachObject([&](engine::SceneObject& o) {
            if (o.Name() == "impact_ground" && o.ActiveInHierarchy()) ++n;
            return true;
        });
        return n;
    }
    game::BulletHitEffect* Projectile(const Vec3& at, bool gravity = true) {
        engine::SceneObject* o = rt.W().CreateObject("Bullet");
        o->SetActive(false);  // fields first, as a template copy has them when it is created
        o->Transform().SetPosition(at);
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
        auto* rb = o->AddComponent<engine::RigidBody>();
        rb->SetUseGravity(gravity);
        auto* b = o->AddComponent<game::BulletHitEffect>();
        b->HitEffect = engine::TemplateLibrary::Get(kEffect);
        b->LifeTime = 1.0f;
        // Distance per frame, not per second: a steered projectile covers 0.1 x 60 = 6 units in a
        // second.
        b->Speed = 0.1f;
        o->SetActive(true);
        return b;
    }
    game::Bomb* PlaceBomb(const Vec3& at) {
        engine::SceneObject* o = rt.W().CreateObject("Bomb");
        o->Transform().SetPosition(at);
        // BombAudio is never set here, so the bomb has to find this source on its own object;
        // adding it first means it is already there.
        o->AddComponent<engine::AudioSource>();
        auto* b = o->AddComponent<game::Bomb>();
        b->ExplodeEffect = engine::TemplateLibrary::Get(kEffect);
        b->BombExplodeSound = "Beep";
        b->Radius = 10.0f;
        return b;
    }

    // Mutable because the const Effects() needs the world's non-const object walk.
    mutable gametest::ArmedRuntime rt;
};

TEST_F(ExplosivesTest, AProjectileAtAMarkedPointIsReplacedByItsImpactAndDoesNotFallOnTheWay) {
    // 1.5 units away: inside the arrival distance at once.
    game::BulletHitEffect* near = Projectile({0, 5, 0});
    // The reference turns null once the object is destroyed, whereas the raw pointer would be left
    // dangling.
    const engine::Ref<engine::SceneObject> nearObj(&near->Object());
    near->Steer({0, 5, 1.5f}, nullptr);
    rt.Frames(2);
    EXPECT_FALSE(nearObj.Get()) << "gone in its first frame";
    EXPECT_EQ(Effects(), 1);

    // Far away: it moves Speed per frame along the line, without falling, then hits.
    game::BulletHitEffect* far = Projectile({20, 5, 0});
    const engine::Ref<engine::SceneObject> farObj(&far->Object());
    far->Steer({20, 5, 5.0f}, nullptr);
    // Twelve frames at 0.1 make about 1.2 units, well inside the 0.5 to 3 checked below and still
    // far from the target at 5.
    rt.Frames(12);
    ASSERT_TRUE(farObj.Get());
    const Vec3 p = farObj->Transform().Position();
    // The body was created with gravity on, and 0.2 s of free fall would already cost about 0.2
    // units, so Steer must have stopped it.
    EXPECT_NEAR(p.y, 5.0f, 1e-4f) << "a steered projectile does not fall";
    EXPECT_NEAR(p.x, 20.0f, 1e-4f);
    EXPECT_GT(p.z, 0.5f);
    EXPECT_LT(p.z, 3.0f);
    // Arrival needs at most 5 - 1.5 = 3.5 units, about 35 frames, and 42 have passed by now.
    rt.Frames(30);
    EXPECT_FALSE(farObj.Get());
    // The first impact is still showing, as fewer than 60 frames have gone by since it appeared.
    EXPECT_EQ(Effects(), 2);
    rt.Seconds(1.1);
    EXPECT_EQ(Effects(), 0) << "impact effects last a second";
}

TEST_F(ExplosivesTest, AProjectileThatTouchesNothingExpiresWithoutAnImpact) {
    game::BulletHitEffect* b = Projectile({0, 50, 0}, false);
    const engine::Ref<engine::SceneObject> obj(&b->Object());
    // The two waits bracket the LifeTime of 1 s: still present at 0.9, gone at 1.1. Without
    // gravity and 50 units up there is nothing to touch.
    rt.Seconds(0.9);
    EXPECT_TRUE(obj.Get());
    rt.Seconds(0.2);
    EXPECT_FALSE(obj.Get()) << "removed after LifeTime";
    EXPECT_EQ(Effects(), 0);
}

TEST_F(ExplosivesTest, AProjectileTouchingTwoCollidersInOneStepLeavesOneImpact) {
    // Each wall is 0.6 wide and centred 0.3 from the middle, so they meet at x = 0, exactly where
    // the projectile flies.
    for (float x : {-0.3f, 0.3f}) {  // two walls side by side, the projectile meets both at once
        engine::SceneObject* wall = rt.W().CreateObject("Wall");
        wall->Transform().SetPosition({x, 1, 3});
        wall->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 2, 1.0f});
    }
    game::BulletHitEffect* b = Projectile({0, 1, 0}, false);
    // It gets its speed directly instead of through Steer, so only the contact can end it. The
    // walls' front is at z = 2.5, and 20 frames at 10 units per second cover about 3.3.
    b->Object().GetComponent<engine::RigidBody>()->SetVelocity({0, 0, 10});
    const engine::Ref<engine::SceneObject> obj(&b->Object());
    rt.Frames(20);
    EXPECT_FALSE(obj.Get());
    // Both contacts arrive before the object is gone, so the second one must find the impact
    // already made.
    EXPECT_EQ(Effects(), 1);
}

TEST_F(ExplosivesTest, ABombKillsThroughEveryHitBoxInRangeSavesAndPushesAwayAtABoundedSpeed) {
    // Far from the world's origin: the push must not grow with the bomb's position.
    const Vec3 at(400, 0, -300);
    // With a bomb radius of 10, the zombie at 4 units is in reach and the one at 30 is not.
    auto nearZombie = rt.MakeBodyZombie({.position = at + Vec3(4, 0, 0), .flag = "Bomb_Z_Near"});
    auto farZombie = rt.MakeBodyZombie({.position = at + Vec3(30, 0, 0), .flag = "Bomb_Z_Far"});
    rt.Frames(2);
    auto record = rt.Record();
    const int killsBefore = record->ES[0].EnemiesKilledInEachEpisode;
    game::Bomb* bomb = PlaceBomb(at);
    const engine::Ref<engine::SceneObject> bombObj(&bomb->Object());
    // Clears what the set-up logged, so the damage lines counted later belong to the bomb alone.
    rt.log.Clear();
    rt.Seconds(2.9);
    EXPECT_FALSE(rt.log.Contains("Sending Damage..........")) << "the fuse is 3 seconds";
    rt.Seconds(0.2);

    // Two hit boxes in range, each 30 x 2: the zombie's 100 health is gone.
    EXPECT_EQ(bomb->HitBoxesDamaged(), 2);
    EXPECT_EQ(rt.log.Count("Sending Damage.........."), 2u);
    EXPECT_TRUE(nearZombie.health->Killed);
    // 100 - 2 x 60 = -20: the health is not held at zero here. The zombie dies on the second hit
    // box, and the kill count still goes up by just one.
    EXPECT_FLOAT_EQ(nearZombie.health->CurrentHealth, -20.0f);
    EXPECT_FALSE(farZombie.health->Killed);
    EXPECT_FLOAT_EQ(farZombie.health->CurrentHealth, 100.0f);
    EXPECT_EQ(record->ES[0].EnemiesKilledInEachEpisode, killsBefore + 1);
    EXPECT_EQ(rt.store->GetInt("Bomb_Z_Near"), 1);
    EXPECT_FALSE(rt.store->HasKey("Bomb_Z_Far"));
    // Reads the stored text itself, so the new count must have been written out and not merely
    // changed in memory.
    EXPECT_NE(rt.store->GetString(game::SaveData::GameDataKey).find(
                  "\"EnemiesKilledInEachEpisode\":" + std::to_string(killsBefore + 1)),
              std::string::npos);
    EXPECT_EQ(Effects(), 1) << "the explosion";
    EXPECT_TRUE(bomb->BombAudio->IsPlaying());

    rt.Frames(3);  // the ragdoll takes the push at the next physics step
    const Vec3 v = nearZombie.hips->GetComponent<engine::RigidBody>()->Velocity();
    EXPECT_GT(v.x, 1.0f) << "pushed away from the bomb";
    // The bomb is 500 units from the origin, so a push scaled by its position instead of by the
    // direction to the zombie would go far past this bound.
    EXPECT_LT(glm::length(v), 25.0f) << "by a fixed strength, not by the bomb's place in the world";

    // Fuse and removal end 3 + 2 = 5 s after placing, and this wait brings the total to a little
    // over that.
    rt.Seconds(2.1);
    EXPECT_FALSE(bombObj.Get()) << "the bomb goes 2 s after it explodes";
    EXPECT_EQ(Effects(), 0);
}

TEST_F(ExplosivesTest, ABombWithNoHitBoxesInRangeOnlyShowsItsEffectAndSound) {
    engine::SceneObject* crate = rt.W().CreateObject("Crate");
    // One unit away and so within the radius, but a plain collider without a hit box.
    crate->Transform().SetPosition({1, 0, 0});
    crate->AddComponent<engine::BoxCollider>();
    game::Bomb* bomb = PlaceBomb({0, 0, 0});
    rt.log.Clear();
    rt.Seconds(3.1);
    EXPECT_EQ(bomb->HitBoxesDamaged(), 0);
    EXPECT_TRUE(rt.log.Contains("Crate")) << "every collider in range is named";
    EXPECT_FALSE(rt.log.Contains("Sending Damage.........."));
    EXPECT_EQ(Effects(), 1);
    EXPECT_TRUE(bomb->BombAudio->IsPlaying());
}

// The bomb template placed beside a zombie of episode 0 in the real gameplay scene.
TEST(GamePlayBomb, ABombPlacedNearAZombieKillsItAndSparesOneOutOfReach) {
    // This test does not use ArmedRuntime, so it registers the types itself. That has to happen
    // before the gameplay scene, which is built from them, is loaded.
    engine::RegisterNavTypes();
    engine::RegisterAnimationTypes();
    game::RegisterPlayerTypes();
    game::RegisterZombieTypes();
    game::RegisterArmedTypes();
    gametest::EpisodeTestRuntime rt;
    // Navigation and animation are added before the scene starts, so its zombies find both systems
    // from their first frame.
    rt.Rt().AddSubsystem(std::make_unique<engine::NavSystem>());
    rt.Rt().AddSubsystem(std::make_unique<engine::AnimationSystem>());
    ASSERT_TRUE(rt.StartGamePlay(0, 0));
    rt.Frames(2);
    engine::SceneObject* z0 = rt.Find("Episodes/Episode0/Env/Zombies/Zombie0");
    engine::SceneObject* z2 = rt.Find("Episodes/Episode0/Env/Zombies/Zombie2");
    ASSERT_TRUE(z0 && z2);
    auto* h0 = z0->GetComponent<game::AIHealth>();
    auto* h2 = z2->GetComponent<game::AIHealth>();
    const Vec3 at = z0->Transform().Position() + Vec3(1.5f, 0, 0);
    // Guards the test's own premise: if the scene's layout moved the two zombies closer together,
    // it stops here instead of blaming the bomb.
    ASSERT_GT(glm::length(z2->Transform().Position() - at), 10.0f) << "out of the template's 8 m reach";
    engine::SceneObject* bomb =
        engine::Instantiate(engine::TemplateLibrary::Get("bomb"), at, engine::Quat(1, 0, 0, 0));
    ASSERT_NE(bomb, nullptr);
    // Just past the 3 s fuse but before the bomb is removed 2 s later, so the pointer can still be
    // read at the end.
    rt.Seconds(3.2);
    EXPECT_TRUE(h0->Killed);
    EXPECT_FALSE(h2->Killed);
    EXPECT_EQ(rt.store->GetInt("E0_Zombie_0"), 1);
    // The template's zombie may carry more hit boxes than the hand-built one, so only a lower
    // limit is checked.
    EXPECT_GE(bomb->GetComponent<game::Bomb>()->HitBoxesDamaged(), 2);
}

}  // namespace

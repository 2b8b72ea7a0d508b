// The player's health: damage, death into the failure flow, the vignette flash and the health bar.
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "game/player/PlayerTestWorld.h"

namespace playertest {
namespace {

// Starts each test from a settled player with a full bar, so the tweens and flashes seen later
// come from the test's own hits.
class HealthTest : public ::testing::Test {
protected:
    void SetUp() override {
        w.BuildPlayer();
        w.Frames(3);
        w.Seconds(1.1);  // the first-frame bar tween to full
        vignette = w.health->vignette.Get();
        ASSERT_NE(vignette, nullptr);
    }
    PlayerTestWorld w;
    engine::PostProcessVolume* vignette = nullptr;
    int failed = 0;
    // Counts failures of the level. It is declared after the counter it writes to and after the
    // world, so it is unsubscribed before either is destroyed.
    engine::Subscription<> sub{game::UImanager::LevelFailedEvent(), [this] { ++failed; }};
};

TEST_F(HealthTest, FirstFrameFillsTheBarAndSwitchesTheVignetteOff) {
    EXPECT_EQ(w.health->CurrentHealth, 100.0f);
    EXPECT_FLOAT_EQ(w.healthBar->FillAmount(), 1.0f);
    EXPECT_FALSE(vignette->effectEnabled);
    EXPECT_EQ(vignette->intensity, 0.0f);
    EXPECT_EQ(w.log.CountSeverity(engine::Severity::Error), 0u);
}

TEST_F(HealthTest, DamageToExactlyZeroKillsAndFailsTheLevelOnce) {
    // Fetched while the player is alive, because death detaches the body from the player.
    engine::SceneObject* body = w.health->DeadPlayer.Get();
    w.health->UpdateHealth(40);
    EXPECT_FALSE(w.pm->IsDead);
    // 100 - 40 - 60 is exactly 0, so this checks that death comes at zero and not only below it.
    w.health->UpdateHealth(60);
    EXPECT_TRUE(w.pm->IsDead);
    EXPECT_EQ(w.health->CurrentHealth, 0.0f);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(w.log.Count("Level Failed"), 1u);
    EXPECT_FALSE(w.player->ActiveSelf());
    ASSERT_NE(body, nullptr);
    // The player object is inactive by now, so the body can be active only if it no longer hangs
    // beneath it.
    EXPECT_TRUE(body->ActiveInHierarchy());
    EXPECT_EQ(body->Parent(), nullptr);  // stays in the world
    w.Seconds(1.1);
    // The bar's tween has to finish even though the player was switched off when it began.
    EXPECT_FLOAT_EQ(w.healthBar->FillAmount(), 0.0f);
}

TEST_F(HealthTest, HitsAfterDeathInTheSameFrameNeitherFailAgainNorReviveAnything) {
    engine::SceneObject* body = w.health->DeadPlayer.Get();
    // The second hit brings 100 down to 0. The third and fourth reach a dead player and must
    // change nothing.
    for (int i = 0; i < 4; ++i) w.health->UpdateHealth(50);  // several enemies hit in one frame
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(w.log.Count("Level Failed"), 1u);
    EXPECT_EQ(w.health->CurrentHealth, 0.0f);
    EXPECT_FALSE(w.player->ActiveSelf());
    w.Seconds(1.5);
    w.health->UpdateHealth(400);  // and a later one
    w.Frames(2);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(w.health->CurrentHealth, 0.0f);
    EXPECT_FALSE(w.player->ActiveSelf());
    EXPECT_TRUE(body->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(w.healthBar->FillAmount(), 0.0f);
}

TEST_F(HealthTest, TheVignetteHoldsAtSevenTenthsAtFiftyOrBelow) {
    struct Case {
        float damage;
    };
    // 50 damage leaves exactly 50, the edge that still counts as low, and 60 leaves 40.
    for (const Case c : {Case{50}, Case{60}}) {
        SCOPED_TRACE(::testing::Message() << "damage " << c.damage);
        // Undoes the previous case, which would otherwise make this hit deadly.
        w.health->CurrentHealth = 100;
        w.health->UpdateHealth(c.damage);
        EXPECT_TRUE(vignette->effectEnabled);
        EXPECT_FLOAT_EQ(vignette->intensity, 0.7f);
        // Longer than the whole hold and fade of a light hit, so a vignette still showing is being
        // held on purpose.
        w.Seconds(3.0);
        EXPECT_TRUE(vignette->effectEnabled);
        EXPECT_FLOAT_EQ(vignette->intensity, 0.7f);
    }
}

TEST_F(HealthTest, AHitAboveFiftyHoldsThenFadesOut) {
    w.health->UpdateHealth(10);
    EXPECT_TRUE(vignette->effectEnabled);
    // The checks fall at 0.6 s, 0.9 s and 2.4 s after the hit: still held, partly faded and
    // switched off.
    w.Seconds(0.6);
    EXPECT_FLOAT_EQ(vignette->intensity, 0.7f);  // the hold
    w.Seconds(0.3);
    EXPECT_LT(vignette->intensity, 0.7f);  // fading
    EXPECT_GT(vignette->intensity, 0.0f);
    w.Seconds(1.5);
    EXPECT_FALSE(vignette->effectEnabled);
    EXPECT_EQ(vignette->intensity, 0.0f);
}

TEST_F(HealthTest, AFlashAfterHealingFadesTheHeldVignette) {
    w.health->UpdateHealth(60);
    w.Seconds(1.0);
    ASSERT_TRUE(vignette->effectEnabled);
    // Raising the health does not clear the vignette by itself. The flash after it sees more than
    // 50 and so fades out instead of holding.
    w.health->CurrentHealth = w.health->MaxHealth;  // as the syringe does
    w.health->BloodEffect();
    w.Seconds(2.5);
    EXPECT_FALSE(vignette->effectEnabled);
}

TEST_F(HealthTest, TheHealthBarIsTweenedOverOneSecond) {
    w.health->UpdateHealth(50);
    w.Frames(1);
    // A bar set directly would already read 0.5 here.
    EXPECT_GT(w.healthBar->FillAmount(), 0.9f);
    w.Seconds(0.45);
    EXPECT_GT(w.healthBar->FillAmount(), 0.5f);
    EXPECT_LT(w.healthBar->FillAmount(), 0.95f);
    w.Seconds(0.6);
    EXPECT_FLOAT_EQ(w.healthBar->FillAmount(), 0.5f);
}

TEST(HealthWithoutVignette, LogsTheErrorAndStillDiesAndFillsTheBar) {
    PlayerTestWorld w;
    w.BuildPlayer();
    // Must happen before the first frame, when the health component looks for its vignette.
    w.health->HealthEffectLayer.Reset();
    w.Frames(3);
    EXPECT_TRUE(w.log.Contains("vignette is empty"));
    EXPECT_EQ(w.log.CountSeverity(engine::Severity::Error), 1u);
    int failed = 0;
    engine::Subscription<> sub(game::UImanager::LevelFailedEvent(), [&] { ++failed; });
    w.health->UpdateHealth(30);
    // 30 damage leaves 0.7 of the bar, and the 70 that follows brings the health to exactly zero.
    w.Seconds(1.1);
    EXPECT_FLOAT_EQ(w.healthBar->FillAmount(), 0.7f);
    w.health->UpdateHealth(70);
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(w.player->ActiveSelf());
}

TEST(HealthDeadEffect, ShowsTheBodyWhereThePlayerStoodAndHidesThePlayer) {
    PlayerTestWorld w;
    // Built away from the origin, so a body left at a default position would be noticed.
    w.BuildPlayer({3, 1, 4});
    w.Frames(3);
    engine::SceneObject* body = w.health->DeadPlayer.Get();
    // Called directly, without damage, to check the swap of player and body on its own.
    w.health->DeadEffect();
    EXPECT_FALSE(w.player->ActiveSelf());
    EXPECT_TRUE(body->ActiveInHierarchy());
    EXPECT_NEAR(glm::length(body->Transform().Position() - w.Pos()), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace playertest

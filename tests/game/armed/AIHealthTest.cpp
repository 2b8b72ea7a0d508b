// Enemy health, kills, hit boxes, the ragdoll and the striking volume.
#include <gtest/gtest.h>

#include "engine/script/ScriptRunner.h"
#include "game/armed/ArmedTestRig.h"
#include "game/armed/ZombieScriptSteps.h"
#include "game/state/GameManager.h"
#include "game/state/SaveData.h"

namespace {

// googletest builds a new fixture for each test, so bodies, health and saved data do not carry
// over from one to the next.
class AIHealthTest : public ::testing::Test {
protected:
    gametest::ArmedRuntime rt;
};

TEST_F(AIHealthTest, RagdollIsKinematicWithEnemyHitBoxesWhileAlive) {
    auto body = rt.MakeBodyZombie({});
    rt.Frames(2);
    // Checked before the loop, which would pass without testing anything if the list were empty.
    ASSERT_EQ(body.ragdoll->rbs.size(), 2u);
    for (const auto& r : body.ragdoll->rbs) {
        EXPECT_TRUE(r->IsKinematic());
        EXPECT_EQ(r->Object().Tag(), "Enemy");
        auto* hb = r->Object().GetComponent<game::HitBox>();
        ASSERT_NE(hb, nullptr);
        // Each part's hit box must point to the body's one health component, as that is how a hit
        // on a limb reaches it.
        EXPECT_EQ(hb->AH.Get(), body.health);
    }
    EXPECT_FLOAT_EQ(body.health->CurrentHealth, 100.0f);
}

TEST_F(AIHealthTest, HitBoxAddedThisFrameStillReachesHealth) {
    auto body = rt.MakeBodyZombie({});
    rt.Frames(1);  // the ragdoll's first frame adds the hit boxes; theirs comes next frame
    auto* hb = body.head->GetComponent<game::HitBox>();
    ASSERT_NE(hb, nullptr);
    // Called before the hit box has had its own first frame, so the link to the health must not
    // depend on that frame. The damage is 20 * 3 = 60, leaving 40 of 100.
    hb->SendDamage(20.0f, {0, 0, 1}, 3.0f);
    EXPECT_FLOAT_EQ(body.health->CurrentHealth, 40.0f);  // a head shot of 20 removes 60
}

TEST_F(AIHealthTest, KillCountsOnceSavesAtOnceAndRagdolls) {
    rt.Bootstrap();
    // Starts at 50 health: the first hit of 30 leaves 20, the second brings -10 and kills, the
    // third -40.
    auto body = rt.MakeBodyZombie({.flag = "Zombie_E0_7"}, 50.0f);
    rt.Frames(2);
    auto record = rt.Record();
    ASSERT_TRUE(record);
    const int before = record->ES[0].EnemiesKilledInEachEpisode;
    body.health->GetDamage(30.0f, {1, 0, 0}, 1.0f);
    EXPECT_FALSE(body.health->Killed);
    EXPECT_FALSE(rt.store->HasKey("Zombie_E0_7"));
    // The killing hit and another in the same frame.
    body.health->GetDamage(30.0f, {1, 0, 0}, 1.0f);
    body.health->GetDamage(30.0f, {1, 0, 0}, 1.0f);
    EXPECT_TRUE(body.health->Killed);
    // Health goes on falling after death, so it cannot be used to count kills. The counter below
    // still rises by one only.
    EXPECT_FLOAT_EQ(body.health->CurrentHealth, -40.0f);
    EXPECT_EQ(record->ES[0].EnemiesKilledInEachEpisode, before + 1);
    // No frame has run since the killing hit, so the store shows that the kill was saved within
    // GetDamage.
    const std::string saved = rt.store->GetString(game::SaveData::GameDataKey);
    EXPECT_NE(saved.find("\"EnemiesKilledInEachEpisode\":" + std::to_string(before + 1)), std::string::npos);
    EXPECT_EQ(rt.store->GetInt("Zombie_E0_7"), 1);
    EXPECT_FALSE(body.weapon->Object().ActiveSelf());
    EXPECT_FALSE(body.zm->zombieAudio->Enabled());
    // The state has already changed here, but its effects on the body are only checked after the
    // frames below.
    EXPECT_EQ(body.zm->currentState.Get(), body.zm->Object().GetComponent<game::DeadState>());

    rt.Frames(3);  // the dead state acts at the next physics step
    EXPECT_FALSE(body.zm->isAlive);
    EXPECT_FALSE(body.zm->anim->Enabled());
    for (const auto& r : body.ragdoll->rbs) EXPECT_FALSE(r->IsKinematic());
    const engine::Vec3 v = body.hips->GetComponent<engine::RigidBody>()->Velocity();
    EXPECT_GT(v.x, 0.5f) << "pushed along the shot's horizontal direction";
}

TEST_F(AIHealthTest, HitFlashesBrighterThenReturnsToWhite) {
    auto body = rt.MakeBodyZombie({});
    rt.Frames(2);
    auto* r = body.health->Mat[0].Get();
    EXPECT_FLOAT_EQ(r->brightness, 1.0f);
    // A hit of 1 is far from fatal, so the flash is seen on a living enemy. It has to start by the
    // next frame and be gone, at exactly 1, some 20 frames later.
    body.health->GetDamage(1.0f, {}, 1.0f);
    rt.Frames(1);
    EXPECT_GT(r->brightness, 1.5f);
    rt.Frames(20);
    EXPECT_FLOAT_EQ(r->brightness, 1.0f);
}

TEST_F(AIHealthTest, StrikingVolumeHurtsThePlayerOnlyWhileSwitchedOn) {
    auto body = rt.MakeBodyZombie({});
    engine::SceneObject* player = rt.MakeRealPlayer({0, 1, 0.6f});
    auto* ph = player->GetComponent<game::PlayerHealth>();
    rt.Frames(3);
    // The player already stands within reach, so full health shows that the volume does no harm
    // until it is switched on.
    EXPECT_FLOAT_EQ(ph->CurrentHealth, 100.0f);
    body.weapon->SetEnabled(true);
    rt.Frames(3);
    // Three frames of contact cost 10 in all, so the volume strikes once here and not on each
    // frame.
    EXPECT_FLOAT_EQ(ph->CurrentHealth, 90.0f);
    EXPECT_TRUE(rt.log.Contains("aaaaaaaaaaaaaaaaaaaaaaa"));
}

}  // namespace

namespace {

TEST(ZombieScriptSteps, DamageAndZombieTargetSteps) {
    gametest::ArmedRuntime rt;
    engine::ScriptRunner runner;
    game::RegisterZombieScriptSteps(runner);
    auto body = rt.MakeBodyZombie({});
    rt.MakeRealPlayer({0, 0, 20});
    rt.Frames(2);
    std::string err;
    ASSERT_TRUE(runner.Parse(R"({"steps": [
        {"damage": {"target": "Zombie/Hips/Spine/Chest/Neck/Head", "amount": 20, "multiplier": 3}},
        {"damage": {"target": "Zombie", "amount": 5}},
        {"zombie_target": "Zombie"},
        {"damage": {"target": "Player", "amount": 5}}]})",
                             &err))
        << err;
    while (runner.Update()) rt.Frames(1);
    // The head takes 20 * 3 = 60 and the body 5 more, so 100 - 65 = 35.
    EXPECT_FLOAT_EQ(body.health->CurrentHealth, 35.0f);
    EXPECT_TRUE(body.zm->currentTarget);
    // The step aimed at the player parses, but fails when it runs, and is counted as a failure.
    EXPECT_EQ(runner.Failures(), 1) << "the player has no health of an enemy";
    // A malformed step is turned down by Parse itself, before anything runs.
    EXPECT_FALSE(runner.Parse(R"({"steps": [{"damage": {"target": 3}}]})", &err));
}

}  // namespace

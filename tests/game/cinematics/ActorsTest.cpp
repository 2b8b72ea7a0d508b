// Walkers and their trigger volumes, the zombie that takes the cat, the look-at camera and the
// bridge, in the cinematics fixture scene.
#include <gtest/gtest.h>

#include "engine/animation/AnimationController.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/timeline/TimelinePlayer.h"
#include "game/cinematics/CAmLookAt.h"
#include "game/cinematics/CinematicsTestRuntime.h"
#include "game/cinematics/Walk.h"
#include "game/cinematics/WoodBridge.h"
#include "game/cinematics/ZombieCineWalk.h"

namespace {

// Runs the fixture scene frame by frame and watches the actors' state, animator flags, agent
// speeds and log lines change. Most tests call StartFixture, then run a couple of frames so the
// components can find their agents and animators; a few skip those frames on purpose to show that
// a signal may come first. Loops that wait for an event carry a frame limit, so an actor that gets
// stuck fails the test and does not hang it. The bridge test over several levels makes its own
// runtime for each one, as the level is given when the fixture starts.
class ActorsTest : public ::testing::Test {
protected:
    gametest::CinematicsRuntime rt;
    // Counts lines equal to the whole text, so "Trigger Found" does not also count "Run Trigger
    // Found".
    int Logged(const std::string& text) {
        int n = 0;
        for (const engine::LogLine& l : rt.log.Lines()) n += l.text == text;
        return n;
    }
};

TEST_F(ActorsTest, WalkerWalksThenRunsThroughTheRunTriggerAndJumpsAtTheJumpTrigger) {
    ASSERT_TRUE(rt.StartFixture());
    auto* walk = rt.On<game::Walk>("Walker");
    ASSERT_NE(walk, nullptr);
    rt.Frames(2);
    EXPECT_EQ(walk->agent.Get(), rt.Find("Walker")->GetComponent<engine::NavAgent>());
    ASSERT_TRUE(walk->agent->IsOnNavMesh());
    // The walker's state: 0 before the run trigger, 1 while running, 2 once it jumps.
    EXPECT_EQ(walk->motion, 0);
    // Far from its waypoint a walker keeps the agent's own speed and its flags.
    EXPECT_FLOAT_EQ(walk->agent->Speed(), 1.2f);
    EXPECT_FALSE(walk->anim->GetBool("Walk"));
    const engine::Vec3 goal = rt.Find("WalkerGoal")->Transform().Position();
    EXPECT_LT(glm::distance(walk->agent->Destination(), goal), 0.5f);

    // Shared by both loops, so the limits are totals: 1200 frames, or 20 s, to reach the run
    // trigger and 1800, or 30 s, to reach the jump trigger.
    int frames = 0;
    while (walk->motion == 0 && frames < 60 * 20) {
        rt.Frames(1);
        ++frames;
    }
    ASSERT_EQ(walk->motion, 1) << "never reached the run trigger; at z " << rt.Find("Walker")->Transform().Position().z;
    // Exactly one, so the trigger reports the entry and not each frame spent inside it.
    EXPECT_EQ(Logged("Trigger Found"), 1);
    EXPECT_EQ(Logged("Run Trigger Found"), 1);
    EXPECT_TRUE(walk->PlayerAudio->Loop());
    // The trigger changes motion; the speed and the animator flags follow in the walker's next
    // update, hence the extra frame here and after the jump.
    rt.Frames(1);
    EXPECT_FLOAT_EQ(walk->agent->Speed(), game::Walk::kRunSpeed);
    EXPECT_TRUE(walk->anim->GetBool("Run"));
    EXPECT_FALSE(walk->anim->GetBool("Walk"));
    EXPECT_FALSE(walk->anim->GetBool("Jump"));

    while (walk->motion == 1 && frames < 60 * 30) {
        rt.Frames(1);
        ++frames;
    }
    ASSERT_EQ(walk->motion, 2);
    EXPECT_EQ(Logged("Jump Trigger Found"), 1);
    EXPECT_FALSE(walk->PlayerAudio->Loop());
    rt.Frames(1);
    EXPECT_TRUE(walk->anim->GetBool("Jump"));
    EXPECT_FALSE(walk->anim->GetBool("Run"));
    // Jumping keeps the running speed.
    EXPECT_FLOAT_EQ(walk->agent->Speed(), game::Walk::kRunSpeed);
}

TEST_F(ActorsTest, WalkerNearItsWaypointSlowsToItsWalkSpeed) {
    ASSERT_TRUE(rt.StartFixture());
    auto* walk = rt.On<game::Walk>("Walker");
    rt.Frames(2);
    // Moving the goal to 1.5 m ahead brings the walker into its slow range at once, without the
    // walk there.
    rt.Find("WalkerGoal")->Transform().SetPosition(rt.Find("Walker")->Transform().Position() + engine::Vec3(0, 0, 1.5f));
    rt.Frames(1);
    EXPECT_FLOAT_EQ(walk->agent->Speed(), walk->WalkSpeed);
    EXPECT_TRUE(walk->anim->GetBool("Walk"));
    walk->BreathingSound();
    EXPECT_TRUE(walk->PlayerAudio->Loop());
    // Without a waypoint it stands and nothing breaks.
    walk->waypoint = nullptr;
    rt.Frames(2);
}

TEST_F(ActorsTest, ZombieWalksToTheCatStopsAndTakesItInItsHand) {
    ASSERT_TRUE(rt.StartFixture());
    auto* zombie = rt.On<game::ZombieCineWalk>("CineZombie");
    ASSERT_NE(zombie, nullptr);
    rt.Frames(2);
    ASSERT_TRUE(zombie->agent);
    EXPECT_FLOAT_EQ(zombie->agent->Speed(), zombie->WalkSpeed);
    EXPECT_TRUE(zombie->anim->GetBool("Walk"));
    engine::SceneObject* cat = rt.Find("Cat");
    int frames = 0;
    // The cat starts without a parent, so gaining one marks the moment it is picked up.
    while (cat->Transform().Parent() == nullptr && frames < 60 * 20) {
        rt.Frames(1);
        ++frames;
    }
    ASSERT_EQ(cat->Transform().Parent(), &zombie->HandBone->Transform()) << "the pick event put the cat in the hand";
    // The offset from the hand is cleared, so the cat sits at the bone and does not keep its
    // distance from where it lay.
    EXPECT_LT(glm::length(cat->Transform().LocalPosition()), 1e-4f);
    EXPECT_FLOAT_EQ(zombie->agent->Speed(), 0.0f);
    EXPECT_TRUE(zombie->anim->GetBool("Pick"));
    EXPECT_FALSE(zombie->anim->GetBool("Walk"));
    rt.Seconds(1.0);
    EXPECT_EQ(cat->Transform().Parent(), &zombie->HandBone->Transform());
}

TEST_F(ActorsTest, PickBeforeTheZombiesFirstFrameAndWithoutTargetOrHand) {
    ASSERT_TRUE(rt.StartFixture());
    auto* zombie = rt.On<game::ZombieCineWalk>("CineZombie");
    engine::SceneObject* cat = rt.Find("Cat");
    // No frame has run yet, so PickCat cannot count on anything the zombie sets up in its first
    // update.
    zombie->PickCat();  // a signal in the scene's first frame
    EXPECT_EQ(cat->Transform().Parent(), &zombie->HandBone->Transform());
    rt.Frames(3);
    // The first update comes after the pick and must not set the walking speed again.
    EXPECT_FLOAT_EQ(zombie->agent->Speed(), 0.0f) << "holding the cat it does not walk on";
    // The hand goes first, then the target as well. These calls have nothing to attach and only
    // need to return without harm.
    zombie->HandBone = nullptr;
    zombie->PickCat();
    zombie->Target = nullptr;
    zombie->PickCat();
    rt.Frames(2);
}

TEST_F(ActorsTest, CameraKeepsLookingAtTheCar) {
    ASSERT_TRUE(rt.StartFixture());
    // Gives the car time to drive, so the camera has to follow a moving target.
    rt.Seconds(2.0);
    const engine::Vec3 cam = rt.Find("CarCam")->Transform().Position();
    const engine::Vec3 car = rt.Find("Car")->Transform().Position();
    // Both vectors have length 1, so 0.9999 allows an error of about 0.8 degrees.
    EXPECT_GT(glm::dot(rt.Find("CarCam")->Transform().Forward(), glm::normalize(car - cam)), 0.9999f);
}

TEST(WoodBridgeTest, CollapsesOnASignalBeforeItsFirstFrameAndIsGonePastLevelTwo) {
    for (int level : {0, 1, 2, 3, 4}) {
        // A fresh runtime for each level, so no fallen or hidden bridge carries over to the next
        // pass.
        gametest::CinematicsRuntime run;
        ASSERT_TRUE(run.StartFixture(level));
        auto* bridge = run.On<game::WoodBridge>("Bridge");
        ASSERT_NE(bridge, nullptr);
        auto* anim = run.Find("Bridge")->GetComponent<engine::AnimationController>();
        EXPECT_FALSE(anim->Enabled()) << "waits for the signal";
        run.Frames(1);  // the timeline's signal at 0 s comes in the same frame as the bridge's first
        EXPECT_EQ(run.Find("Bridge")->ActiveSelf(), level <= 2) << level;
        // At levels 3 and 4 the bridge is inactive, so there is no fall to check.
        if (level > 2) continue;
        EXPECT_TRUE(anim->Enabled()) << level;
        // Taken just after the signal and used as the start height: the deck has to end more than
        // 3 m below it.
        const float deck = run.Find("Bridge/Deck")->Transform().LocalPosition().y;
        run.Seconds(2.0);
        EXPECT_LT(run.Find("Bridge/Deck")->Transform().LocalPosition().y, deck - 3.0f) << "fell, level " << level;
    }
}

TEST_F(ActorsTest, BridgeSignalWithoutAController) {
    ASSERT_TRUE(rt.StartFixture());
    // Built without an AnimationController and signalled before its first frame, so BridgeCollepse
    // has to cope with an empty anim, which stays empty afterwards.
    auto bare = std::make_unique<engine::SceneObject>("BareBridge");
    auto* bridge = bare->AddComponent<game::WoodBridge>();
    rt.W().Attach(std::move(bare));
    bridge->BridgeCollepse();
    rt.Frames(2);
    EXPECT_FALSE(bridge->anim);
}

}  // namespace

// The episodes' cinematics with actors in the real gameplay scene: each plays, can be skipped, and
// leaves the player in control.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/nav/NavSystem.h"
#include "engine/animation/AnimationSystem.h"
#include "game/cinematics/Audi_AIControl.h"
#include "game/cinematics/Walk.h"
#include "game/cinematics/WoodBridge.h"
#include "game/cinematics/ZombieCineWalk.h"
#include "game/episode/EpisodeTestRuntime.h"

namespace {

// Runs level-opening cinematics in the GamePlay scene from start to player control, using
// EpisodeTestRuntime to load a chosen episode and level. Rows of Cinematic feed one parameterized
// test that checks the cinematic and its actor are showing, skips it, and checks that the player
// takes over. Two further tests let a cinematic run out by itself and start at a level after the
// bridge. Extra subsystems are added before StartGamePlay, since that call bootstraps the runtime
// and adds navigation and animation only where they are absent.
struct Cinematic {
    int episode;
    int level;
    const char* path;   // the level's opening cinematic
    const char* actor;  // an actor it shows
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Cinematic; failures then name the path instead of dumping bytes.
void PrintTo(const Cinematic& c, std::ostream* os) { *os << c.path; }

class GamePlayCinematics : public ::testing::TestWithParam<Cinematic> {};

TEST_P(GamePlayCinematics, PlaysWithItsActorIsSkippedAndThePlayerTakesOver) {
    const Cinematic c = GetParam();
    gametest::EpisodeTestRuntime rt;
    rt.Rt().AddSubsystem(std::make_unique<engine::NavSystem>());
    rt.Rt().AddSubsystem(std::make_unique<engine::AnimationSystem>());
    ASSERT_TRUE(rt.StartGamePlay(c.episode, c.level));
    EXPECT_TRUE(rt.Active(c.path));
    EXPECT_TRUE(rt.Active(c.actor));
    EXPECT_FALSE(rt.Active("Player"));
    EXPECT_TRUE(rt.Active(rt.Ui().CinematicPanel)) << "skippable";
    rt.Seconds(1.5);
    // Checks whatever has been logged up to now, so an error raised while the scene loads fails
    // the test as well as one from the 1.5 s of play.
    for (const engine::LogLine& l : rt.log.Lines())
        EXPECT_NE(l.severity, engine::Severity::Error) << l.text;
    // No frame runs between the skip and the next three checks, so the handover has to be complete
    // when SkipCinematic returns.
    rt.Handler().SkipCinematic();
    EXPECT_FALSE(rt.Active(c.path));
    EXPECT_TRUE(rt.Active("Player"));
    EXPECT_TRUE(rt.ControlsOn());
    // If a wait of the skipped cinematic were still running, it could take the player or the
    // controls away again during this time.
    rt.Seconds(8.0);
    EXPECT_TRUE(rt.Active("Player"));
    EXPECT_TRUE(rt.ControlsOn());
}

// The generated test name uses only the episode number, so each row needs a different episode; a
// second row for episode 5 would also be called Episode5, and GoogleTest requires unique names.
INSTANTIATE_TEST_SUITE_P(
    Episodes, GamePlayCinematics,
    ::testing::Values(Cinematic{5, 0, "Episodes/Episode5/Env/CineEp5/Level0Car", "Episodes/Episode5/Env/CineEp5/Car"},
                      Cinematic{7, 0, "Episodes/Episode7/Env/CineEp7/Level0Walk",
                                "Episodes/Episode7/Env/CineEp7/Level0Walk/Walker"},
                      Cinematic{3, 1, "Episodes/Episode3/Env/CineEp3/Level1Cat",
                                "Episodes/Episode3/Env/CineEp3/Level1Cat/CineZombie"},
                      Cinematic{4, 2, "Episodes/Episode4/Env/CineEp4/Level2Bridge",
                                "Episodes/Episode4/Env/CineEp4/WoodBridge"}),
    [](const ::testing::TestParamInfo<Cinematic>& i) { return "Episode" + std::to_string(i.param.episode); });

// Nothing is skipped here: the cinematic has to finish by its own timing and hand over without
// SkipCinematic.
TEST(GamePlayCinematicsRun, CarArrivesAndTheCinematicEndsWithThePlayerInControl) {
    gametest::EpisodeTestRuntime rt;
    rt.Rt().AddSubsystem(std::make_unique<engine::NavSystem>());
    rt.Rt().AddSubsystem(std::make_unique<engine::AnimationSystem>());
    ASSERT_TRUE(rt.StartGamePlay(5, 0));
    auto* car = rt.Find("Episodes/Episode5/Env/CineEp5/Car")->GetComponent<game::Audi_AIControl>();
    ASSERT_NE(car, nullptr);
    rt.Seconds(12.0);  // the cinematic and its fade
    EXPECT_TRUE(car->Arrived());
    EXPECT_TRUE(rt.Active("Player"));
    EXPECT_TRUE(rt.ControlsOn());
    EXPECT_FALSE(rt.Active("Episodes/Episode5/Env/CineEp5/Level0Car"));
}

// The level 2 cinematic that shows the bridge never plays in this run, so its absence has to
// follow from the level the episode starts at.
TEST(GamePlayCinematicsRun, BridgeIsGoneWhenEpisodeFourContinuesAtLevelThree) {
    gametest::EpisodeTestRuntime rt;
    rt.Rt().AddSubsystem(std::make_unique<engine::AnimationSystem>());
    ASSERT_TRUE(rt.StartGamePlay(4, 3));
    rt.Frames(1);
    // Gone already while the hall's own opening plays, and still gone once the player walks.
    EXPECT_FALSE(rt.Active("Episodes/Episode4/Env/CineEp4/WoodBridge"));
    EXPECT_TRUE(rt.Active("Episodes/Episode4/Cinematics/Level3Intro"));
    EXPECT_FALSE(rt.Active("Player"));
    rt.Seconds(8.0);  // the opening and its fade
    EXPECT_FALSE(rt.Active("Episodes/Episode4/Cinematics/Level3Intro"));
    EXPECT_FALSE(rt.Active("Episodes/Episode4/Env/CineEp4/WoodBridge"));
    EXPECT_TRUE(rt.Active("Player"));
    EXPECT_TRUE(rt.ControlsOn());
}

}  // namespace

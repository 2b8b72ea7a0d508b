// Episode set-up and run on the real gameplay scene.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavSystem.h"
#include "engine/ui/Image.h"
#include "game/episode/CinematicsHandler.h"
#include "game/episode/EpisodeTestRuntime.h"
#include "game/episode/LevelTriggerHandler.h"

using game::GamePlayHandler;
using gametest::EpisodeTestRuntime;

namespace {
// Path of an episode's root object in the scene; callers append a child to it, so Ep(1) + "/Env"
// is "Episodes/Episode1/Env".
std::string Ep(int e) {
    return "Episodes/Episode" + std::to_string(e);
}

// Passes only for a player that is both active and standing at the level's start. The checks are
// EXPECTs, so a test goes on after a mismatch and reports every coordinate that is off.
void ExpectPlayerAt(EpisodeTestRuntime& t, int episode, int level) {
    EXPECT_TRUE(t.Player().ActiveSelf());
    const engine::Vec3 p = t.Player().Transform().Position();
    const engine::Vec3 want = t.StartOf(episode, level);
    EXPECT_NEAR(p.x, want.x, 1e-4);
    // The player is a character: once placed it settles onto the floor under the start position.
    EXPECT_NEAR(p.y, want.y, 0.25);
    EXPECT_NEAR(p.z, want.z, 1e-4);
}
}  // namespace

TEST(GamePlayScene, LoadsWithoutErrorsAndCoversEveryReachableLevel) {
    EpisodeTestRuntime t;
    // The episodes hold walking agents (enemies, ambient animals); the game always runs navigation.
    t.Rt().AddSubsystem(std::make_unique<engine::NavSystem>());
    // The subsystem above has to be added before this call, because the scene's agents come to
    // life while it loads.
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    EXPECT_EQ(t.log.CountSeverity(engine::Severity::Error), 0u);
    // Warnings count as failures here too, and each one is reported with its own text, which the
    // bare error count above does not give.
    for (const auto& l : t.log.Lines())
        if (l.severity != engine::Severity::Info) ADD_FAILURE() << l.text;
    GamePlayHandler& h = t.Handler();
    auto record = t.Record();
    // The loop below indexes episodes 0 to 8, so a shorter list has to stop the test here.
    ASSERT_GE(h.GameEpisodes.size(), 9u);
    bool lockedCinematic = false;
    for (size_t e = 0; e < 9; ++e) {
        SCOPED_TRACE(e);
        const auto& ep = h.GameEpisodes[e];
        // totallevels holds the highest level index, not a count. Episode 1 stores 2 and has
        // levels 0, 1 and 2, hence the + 1.
        const size_t levels = static_cast<size_t>(record->ES[e].totallevels) + 1;
        EXPECT_EQ(ep.GameLevels.size(), levels);
        EXPECT_EQ(ep.LvlTriggers.size(), levels);
        EXPECT_TRUE(ep.Env);
        EXPECT_TRUE(ep.SpecialsEventTrigger);
        for (const auto& l : ep.GameLevels) {
            EXPECT_TRUE(l.PlayerPos);
            // A cinematic is optional, so a level without one is passed over. The flag gathers
            // over all nine episodes, and the check after the loop needs just one locked cinematic
            // among them.
            if (auto* c = l.cinematics.Get())
                lockedCinematic |= c->GetComponent<game::CinematicsHandler>()->CannotSkipped;
        }
        for (const auto& lt : ep.LvlTriggers) {
            // Must be an ASSERT, since the next two lines go through the reference.
            ASSERT_TRUE(lt);
            EXPECT_EQ(lt->Tag(), "LT");
            EXPECT_NE(lt->GetComponent<game::LevelTriggerHandler>(), nullptr);
        }
    }
    EXPECT_TRUE(lockedCinematic);
    // Every gun button and picture of the canvas matches a weapon slot of the record.
    EXPECT_EQ(t.Ui().Gunbtns.size(), record->WeaponUnlock.size());
    EXPECT_EQ(t.Ui().PickedGun.size(), record->WS.size());
    EXPECT_EQ(t.Ui().LockTxt.size(), 3u);
}

TEST(GamePlayHandler, SetUpActivatesOnlyTheSelectedEpisode) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    EXPECT_TRUE(t.Active(Ep(1) + "/Env"));
    EXPECT_FALSE(t.Active(Ep(0) + "/Env"));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(t.store->GetInt("NewGameStarted"), 1);
    EXPECT_TRUE(engine::AudioSystem::Get()->Mixer().VoiceCount() > 0);  // gameplay music
}

TEST(GamePlayHandler, LevelWithoutCinematicPlacesThePlayerOnTheSetUpFrame) {
    EpisodeTestRuntime t;
    // No time is advanced between this call and the checks. With no cinematic to wait for, the
    // player must already be placed and the controls on when set-up returns.
    ASSERT_TRUE(t.StartGamePlay(1, 2));
    ExpectPlayerAt(t, 1, 2);
    EXPECT_TRUE(t.ControlsOn());
    EXPECT_FALSE(t.Active(t.Ui().FadePanel));
    EXPECT_FALSE(t.Active(t.Ui().CinematicPanel));
}

TEST(GamePlayHandler, UnskippableCinematicHidesTheSkipPanelAndFadesForThreeSeconds) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(0, 1));  // a 3 s cinematic marked CannotSkipped
    const std::string cine = Ep(0) + "/Cinematics/Level1Intro";
    EXPECT_TRUE(t.Active(cine));
    EXPECT_FALSE(t.Active(t.Ui().CinematicPanel));
    EXPECT_FALSE(t.Player().ActiveSelf());
    EXPECT_FALSE(t.ControlsOn());
    // The extra 0.05 s carries the clock just past the 3 s end, so the cinematic is off and the
    // fade has only begun, with the panel still almost opaque.
    t.Seconds(3.05);
    EXPECT_FALSE(t.Active(cine));
    ASSERT_TRUE(t.Active(t.Ui().FadePanel));
    auto* fade = t.Ui().FadePanel->GetComponent<engine::Image>();
    EXPECT_GT(fade->Alpha(), 0.9f);
    t.Seconds(1.5);  // half way; the fade eases out
    EXPECT_LT(fade->Alpha(), 0.5f);
    EXPECT_GT(fade->Alpha(), 0.1f);
    // The player stays hidden through the whole fade, not just through the cinematic.
    EXPECT_FALSE(t.Player().ActiveSelf());
    // 3.05 + 1.5 + 1.55 makes 6.1 s, just past the 3 s cinematic and the 3 s fade together. The
    // panel, the player and the controls all change over at that point.
    t.Seconds(1.55);
    EXPECT_FALSE(t.Active(t.Ui().FadePanel));
    ExpectPlayerAt(t, 0, 1);
    EXPECT_TRUE(t.ControlsOn());
}

TEST(GamePlayHandler, SkipPlacesThePlayerAtOnceAndTheCinematicsEndChangesNothing) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(0, 0));  // a 4 s skippable cinematic
    EXPECT_TRUE(t.Active(t.Ui().CinematicPanel));
    t.Seconds(1.0);
    EXPECT_FALSE(t.Player().ActiveSelf());
    // The event is static, so whoever raises it needs no handler instance.
    GamePlayHandler::SkipLevelEvent().Invoke();  // as the rewarded video's completion does
    EXPECT_TRUE(t.Handler().cinematciSkip);
    ExpectPlayerAt(t, 0, 0);
    EXPECT_TRUE(t.ControlsOn());
    EXPECT_FALSE(t.Active(t.Ui().CinematicPanel));
    EXPECT_FALSE(t.Active(Ep(0) + "/Cinematics/Level0Intro"));
    // Moves the player well away from the start, so that a second placement would show up as a
    // short distance in the last check.
    t.Player().Transform().SetPosition({3, 1, 5});  // the player walks on
    // 1 + 7 = 8 s is later than the 4 s cinematic plus a 3 s fade. If the skipped cinematic's end
    // still had an effect, it would have happened by now.
    t.Seconds(7.0);
    EXPECT_FALSE(t.Active(t.Ui().FadePanel));
    // Not put back at the start (the episode's zombies may have jostled it a little meanwhile).
    EXPECT_GT(glm::length(t.Player().Transform().Position() - t.StartOf(0, 0)), 4.0f);
}

TEST(GamePlayHandler, ContinuingAtLevelTwoUsesThatLevelOnly) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(2, 2));
    // Continuing at level 2 must leave the triggers of the earlier levels 0 and 1 off as well as
    // that of level 3.
    for (int l = 0; l <= 3; ++l)
        EXPECT_EQ(t.Active(Ep(2) + "/LevelTriggers/LT" + std::to_string(l)), l == 2) << l;
    EXPECT_TRUE(t.Active(Ep(2) + "/Cinematics/Level2Intro"));
    t.Seconds(6.1);  // 3 s cinematic, 3 s fade
    ExpectPlayerAt(t, 2, 2);
}

TEST(GamePlayHandler, WaveTriggerIsActiveFromSetUpOnlyInEpisodesSixAndEight) {
    // Episodes 5 and 7 are the neighbours that must start with the trigger off. Each pass builds
    // its own runtime, so nothing activated for one episode reaches the next.
    for (int e : {5, 6, 7, 8}) {
        SCOPED_TRACE(e);
        EpisodeTestRuntime t;
        ASSERT_TRUE(t.StartGamePlay(e, 0));
        EXPECT_EQ(t.Active(Ep(e) + "/WaveTrigger"), e == 6 || e == 8);
        // In episodes 6 and 8 the trigger is already on, so this also checks that a repeated
        // request leaves it on.
        t.Handler().ActiveSpecialsEventTrigger();  // a key that asks for it
        EXPECT_TRUE(t.Active(Ep(e) + "/WaveTrigger"));
        EXPECT_FALSE(t.Active(Ep(e) + "/EndPoint"));
        t.Handler().ActiveEndPoint();
        EXPECT_TRUE(t.Active(Ep(e) + "/EndPoint"));
    }
}

TEST(GamePlayHandler, SelectionOutsideTheContentIsAContentErrorNotACrash) {
    struct Case {
        int episode, level;
    };
    // Episode 9 is one past the last index, 8, and episode 1 has only levels 0 to 2. The negative
    // cases cover the other end of both ranges.
    for (Case c : {Case{9, 0}, Case{-1, 0}, Case{1, 7}, Case{1, -2}}) {
        SCOPED_TRACE(fmt::format("{} {}", c.episode, c.level));
        EpisodeTestRuntime t;
        // Loading still succeeds for a bad selection; the problem shows only as a logged error and
        // a player that is never activated.
        ASSERT_TRUE(t.StartGamePlay(c.episode, c.level));
        // Gives steps that run after set-up a chance to go wrong too, before the log and the
        // player are checked.
        t.Seconds(0.5);
        EXPECT_GE(t.log.CountSeverity(engine::Severity::Error), 1u);
        EXPECT_FALSE(t.Player().ActiveSelf());
    }
}

TEST(GamePlayHandler, LaterLevelCinematicReplacesThePlayer) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(0, 0));
    GamePlayHandler::SkipLevelEvent().Invoke();
    // Passing level trigger 0 (the player Part does this): next level, its trigger, its cinematic.
    game::GameManager::instance()->LevelSelected = 1;
    // The level is not an argument: it is selected through GameManager, so LevelSelected has to be
    // written before this call.
    t.Handler().ActivelvlTriggers();
    // The flag is read from LT0, the trigger just passed, and not from LT1, which is now the
    // active one.
    EXPECT_TRUE(
        t.Find(Ep(0) + "/LevelTriggers/LT0")->GetComponent<game::LevelTriggerHandler>()->HasCinematics);
    t.Handler().ShowCinematic();
    EXPECT_TRUE(t.Active(Ep(0) + "/Cinematics/Level1Intro"));
    EXPECT_TRUE(t.Active(Ep(0) + "/LevelTriggers/LT1"));
    EXPECT_FALSE(t.Active(Ep(0) + "/LevelTriggers/LT0"));
    // Level 1's cinematic lasts 3 s and its fade another 3 s, so the player is back after 6.1 s,
    // now at the start of level 1.
    t.Seconds(6.1);
    ExpectPlayerAt(t, 0, 1);
}

TEST(GamePlayHandler, GraphicSettingFollowsTheRecord) {
    EpisodeTestRuntime t;
    auto record = t.Record();
    // Written before the scene starts, so the first group of checks sees what set-up itself
    // applied.
    record->QualityLevel = 0;
    record->Shadow = false;
    record->AmbientOcculusion = false;
    record->MotionBlur = true;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    EXPECT_EQ(t.quality->Level(), 0);
    EXPECT_EQ(t.quality->Shadows(), engine::ShadowQuality::Disable);
    EXPECT_FALSE(t.Active("PostProcessing/AOVolume"));
    EXPECT_TRUE(t.Active("PostProcessing/MotionBlurVolume"));
    // Changing the record has no effect by itself in this test; GraphicSetting() is called to
    // carry the new values over to the quality settings and the volumes.
    record->Shadow = true;
    record->AmbientOcculusion = true;
    t.Handler().GraphicSetting();
    EXPECT_EQ(t.quality->Shadows(), engine::ShadowQuality::All);
    EXPECT_TRUE(t.Active("PostProcessing/AOVolume"));
}

TEST(GamePlayHandler, SpecialCinematicTakesTheViewForItsDuration) {
    EpisodeTestRuntime t;
    // Level 2 of this episode has no opening cinematic, so the controls are on beforehand and
    // their going off comes from the special cinematic.
    ASSERT_TRUE(t.StartGamePlay(1, 2));
    t.Handler().ActiveSpecialCinematic();
    EXPECT_EQ(t.Handler().TotalEnemiesInWave, 4);  // two wave templates, two copies of each
    EXPECT_TRUE(t.Active(Ep(1) + "/WaveCinematic"));
    EXPECT_FALSE(t.Active(t.Handler().PlayerCam));
    EXPECT_FALSE(t.ControlsOn());
    t.Seconds(3.05);
    EXPECT_FALSE(t.Active(Ep(1) + "/WaveCinematic"));
    EXPECT_TRUE(t.Active(t.Handler().PlayerCam));
    EXPECT_TRUE(t.ControlsOn());
}

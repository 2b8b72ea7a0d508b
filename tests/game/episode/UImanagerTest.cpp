// The gameplay interface on the real gameplay scene.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Ui.h"
#include "game/episode/EpisodeTestRuntime.h"
#include "game/state/SaveData.h"
#include "game/state/SoundManager.h"

using game::GameManager;
using game::UImanager;
using gametest::EpisodeTestRuntime;

namespace {
// The tests also read the text after the alert has been hidden, so the search has to include
// inactive objects.
engine::Text* AlertText(EpisodeTestRuntime& t) {
    return t.Ui().alertImg->GetComponentInChildren<engine::Text>(true);
}
// Turns false again once a sound has run out, so a test can tell a new sound from an earlier one
// by checking for silence in between.
bool EffectsPlaying() {
    return game::SoundManager::Instance()->IsEffectsPlaying();
}
}  // namespace

TEST(UImanager, TwoAlertsWithinTwoSecondsShowTheSecondAndEndWithTheFirst) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    t.Ui().ShowAlert("Door is locked");
    EXPECT_TRUE(t.Active(t.Ui().alertImg));
    EXPECT_EQ(AlertText(t)->GetText(), "Door is locked");
    t.Seconds(1.0);
    EXPECT_NEAR(t.Ui().alertImg->Transform().LocalScale().x, 1.1f, 0.02f);
    // The second alert arrives through the other entry point and replaces the text at once, but it
    // does not restart the first alert's two seconds.
    t.Ui().alertmsg("Wrong Pincode");
    EXPECT_EQ(AlertText(t)->GetText(), "Wrong Pincode");
    // The clock is now at 2.05 s, so the second alert has been visible for only 1.05 s when the
    // first one's end hides it and clears the text.
    t.Seconds(1.05);  // 2 s after the first alert
    EXPECT_FALSE(t.Active(t.Ui().alertImg));
    EXPECT_EQ(AlertText(t)->GetText(), "");
    t.Seconds(1.0);  // the second alert's end hides it again, nothing else
    EXPECT_FALSE(t.Active(t.Ui().alertImg));
}

TEST(UImanager, AutoSaveShowsTheMarkerForThreeSecondsAndSaves) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    // Changes the live record, so the saved document can be told from one written earlier.
    t.Record()->ES[1].levelsCompleted = 1;
    t.Ui().SaveCurrentGameStats();
    EXPECT_TRUE(t.Active(t.Ui().AutoSaveObject));
    const std::string doc = t.store->GetString(game::SaveData::GameDataKey);
    // The search covers two neighbouring fields, so it also depends on levelsCompleted being
    // written directly after totallevels.
    EXPECT_NE(doc.find(R"({"totallevels":2,"levelsCompleted":1,)"), std::string::npos);
    EXPECT_TRUE(t.log.Contains("Game Saved Data" + doc));
    // 2.9 s and then 3.05 s stand on either side of the marker's three seconds.
    t.Seconds(2.9);
    EXPECT_TRUE(t.Active(t.Ui().AutoSaveObject));
    t.Seconds(0.15);
    EXPECT_FALSE(t.Active(t.Ui().AutoSaveObject));
}

TEST(UImanager, GunsInventoryClosedByHandStaysClosed) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    // One entry per button, with 1 for an owned gun. Slots 0 and 2 must show their buttons and the
    // other four their empty pictures.
    t.Record()->WeaponUnlock = {1, 0, 1, 0, 0, 0};
    t.Ui().OpenGuns();
    EXPECT_TRUE(t.Ui().inventryOpen);
    EXPECT_TRUE(t.Active(t.Ui().GunsFG));
    EXPECT_TRUE(EffectsPlaying());  // the pop-up sound
    for (size_t i = 0; i < 6; ++i) {
        const bool owned = i == 0 || i == 2;
        EXPECT_EQ(t.Active(t.Ui().Gunbtns[i]), owned) << i;
        EXPECT_EQ(t.Active(t.Ui().GunsEmptySlots[i]), !owned) << i;
    }
    t.Seconds(3.0);
    // The same call closes an open inventory, and closing by hand has to cancel the pending
    // automatic close.
    t.Ui().OpenGuns();
    EXPECT_FALSE(t.Ui().inventryOpen);
    EXPECT_FALSE(t.Active(t.Ui().GunsFG));
    t.Seconds(5.5);  // past the 8 s of the cancelled automatic close
    EXPECT_FALSE(t.Ui().inventryOpen);
    EXPECT_FALSE(t.Active(t.Ui().GunsFG));
    // The automatic close plays a sound, so silence here is further evidence that it did not run.
    EXPECT_FALSE(EffectsPlaying());
    t.Ui().OpenGuns();
    EXPECT_TRUE(t.Ui().inventryOpen);
    EXPECT_TRUE(t.Active(t.Ui().GunsFG));
}

TEST(UImanager, GunsInventoryLeftOpenClosesAfterEightSeconds) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    t.Ui().OpenGuns();
    t.Seconds(7.9);
    EXPECT_TRUE(t.Active(t.Ui().GunsFG));
    // The opening sound has ended by now, so the sound heard after the next step belongs to the
    // closing.
    EXPECT_FALSE(EffectsPlaying());
    t.Seconds(0.15);
    EXPECT_FALSE(t.Active(t.Ui().GunsFG));
    EXPECT_FALSE(t.Ui().inventryOpen);
    EXPECT_TRUE(EffectsPlaying());
    // The automatic close must also reset inventryOpen. If the flag stayed true, this call would
    // close the inventory instead of opening it.
    t.Ui().OpenGuns();
    EXPECT_TRUE(t.Ui().inventryOpen);
}

TEST(UImanager, GunButtonWithoutARecordEntryIsAContentError) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    // Two entries for six buttons leave slots 2 to 5 without one. Each logs its own error, and the
    // two valid slots are still handled.
    t.Record()->WeaponUnlock = {1, 1};
    t.Ui().OpenGuns();
    EXPECT_TRUE(t.Active(t.Ui().Gunbtns[1]));
    EXPECT_EQ(t.log.CountSeverity(engine::Severity::Error), 4u);  // slots 2..5
}

TEST(UImanager, CompletionRaisesEpisodeCompletedOnlyFromTheHighestEpisode) {
    struct Case {
        int completed, selected, after;
    };
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    // With 3 completed, finishing episode 3 raises the value to 4. Replaying episode 1 with 4
    // completed leaves it at 4, and a first completion goes from 0 to 1.
    for (Case c : {Case{3, 3, 4}, Case{4, 1, 4}, Case{0, 0, 1}}) {
        SCOPED_TRACE(c.selected);
        ASSERT_TRUE(t.LoadScene("GamePlay"));  // one completion per scene
        t.Frames(1);
        t.Record()->EpisodeCompleted = c.completed;
        GameManager::instance()->EpisodeSelected = c.selected;
        // Starts from a level other than 0, so that the reset to 0 after the completion can be
        // seen.
        GameManager::instance()->LevelSelected = 1;
        t.Ui().EpisodeCompletePanel->SetActive(false);
        t.Handler().SetControls(true);
        UImanager::EpisodeCompleteEvent().Invoke();
        EXPECT_FALSE(t.ControlsOn());
        // The controls go off at once, but the panel and the record wait. Nothing has changed at
        // 2.45 s and everything has at 2.55 s, so the delay must end between the two.
        t.Seconds(2.45);
        EXPECT_FALSE(t.Active(t.Ui().EpisodeCompletePanel));
        EXPECT_EQ(t.Record()->EpisodeCompleted, c.completed);
        t.Seconds(0.1);
        EXPECT_TRUE(t.Active(t.Ui().EpisodeCompletePanel));
        EXPECT_EQ(t.Record()->EpisodeCompleted, c.after);
        EXPECT_EQ(GameManager::instance()->LevelSelected, 0);
        const std::string doc = t.store->GetString(game::SaveData::GameDataKey);
        // The trailing comma closes the number, so a search for 4 cannot match the beginning of
        // 40.
        EXPECT_NE(doc.find("\"EpisodeCompleted\":" + std::to_string(c.after) + ","), std::string::npos);
    }
}

TEST(UImanager, FailureOpensThePanelAfterTheDelayAndSaves) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    UImanager::LevelFailedEvent().Invoke();
    EXPECT_FALSE(t.ControlsOn());
    t.Seconds(2.55);
    EXPECT_TRUE(t.Active(t.Ui().LevelFailedPanel));
    EXPECT_TRUE(t.store->HasKey(game::SaveData::GameDataKey));
    t.Ui().RestartEpisode();
    // The scene change takes effect on the next frame. The restart passes through the Loading
    // scene and keeps the selected episode.
    t.Frames(1);
    EXPECT_EQ(t.Rt().Scenes().ActiveSceneName(), "Loading");
    EXPECT_EQ(GameManager::instance()->EpisodeSelected, 1);
}

TEST(UImanager, NextFromTheLastEpisodePlaysItAgainFromItsFirstLevel) {
    // Episode 3 has a successor and moves on to 4, while 8 is the last index and stays 8. Both
    // begin at level 0 although level 2 was selected.
    for (int e : {3, 8}) {
        SCOPED_TRACE(e);
        EpisodeTestRuntime t;
        ASSERT_TRUE(t.StartGamePlay(e, 2));
        t.Ui().Next();
        EXPECT_EQ(GameManager::instance()->EpisodeSelected, e == 8 ? 8 : e + 1);
        EXPECT_EQ(GameManager::instance()->LevelSelected, 0);
        t.Frames(1);
        EXPECT_EQ(t.Rt().Scenes().ActiveSceneName(), "Loading");
    }
}

TEST(UImanager, PickupPanelStopsTimeWhileTheInfoStripWaits) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    t.Ui().ShowAmmosInfo();
    EXPECT_TRUE(t.Active(t.Ui().PickedAmmosInfoGg));
    t.Seconds(1.0);
    t.Ui().ShowPickedKey(2);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(t.ControlsOn());
    for (size_t k = 0; k < t.Ui().Keys.size(); ++k) EXPECT_EQ(t.Active(t.Ui().Keys[k]), k == 2) << k;
    // These five seconds do not count for the info strip, because the time scale is 0. It has used
    // 1 s before the panel opened and uses 0.9 s after it closes, then the last 0.15 s takes it
    // past its two seconds.
    t.Seconds(5.0);
    EXPECT_TRUE(t.Active(t.Ui().PickedAmmosInfoGg));
    t.Ui().CloseKeyPanel();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(t.ControlsOn());
    EXPECT_FALSE(t.Active(t.Ui().KeyPanel));
    t.Seconds(0.9);
    EXPECT_TRUE(t.Active(t.Ui().PickedAmmosInfoGg));
    t.Seconds(0.15);
    EXPECT_FALSE(t.Active(t.Ui().PickedAmmosInfoGg));
}

TEST(UImanager, DiamondPickupSwapsTheStripIconForItsTwoSeconds) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    // The flag has to be set before the strip opens, since it decides which icon is shown. The
    // strip's end clears it, so the next pickup starts with the ammo icon again.
    t.Handler().GetDiamond = true;
    t.Ui().ShowPickedAmmoInfo();
    EXPECT_FALSE(t.Ui().AmmosImg->Object().ActiveSelf());
    EXPECT_TRUE(t.Active(t.Ui().DiamondImg));
    t.Seconds(2.05);
    EXPECT_FALSE(t.Handler().GetDiamond);
    EXPECT_TRUE(t.Ui().AmmosImg->Object().ActiveSelf());
    EXPECT_FALSE(t.Ui().DiamondImg->ActiveSelf());
}

TEST(UImanager, PickupPanelsFollowTheTakeoverConvention) {
    // Member pointers let one loop body test both panels, so another panel with the same open and
    // close behaviour needs only a new row.
    struct Case {
        const char* name;
        void (UImanager::*open)(int);
        void (UImanager::*close)();
        engine::Ref<engine::SceneObject> UImanager::*panel;
        UImanager::Objects UImanager::*pictures;
    };
    const Case cases[] = {
        {"key", &UImanager::ShowPickedKey, &UImanager::CloseKeyPanel, &UImanager::KeyPanel, &UImanager::Keys},
        {"gun", &UImanager::ShowPickedGun, &UImanager::ClosePickedGunPanel, &UImanager::PickedGunPanel,
         &UImanager::PickedGun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EpisodeTestRuntime t;
        ASSERT_TRUE(t.StartGamePlay(1, 0));
        UImanager& ui = t.Ui();
        t.Handler().BlurMode->Object().SetActive(true);  // the interaction turned it on
        (ui.*c.open)(7);                                 // matches no picture: all stay hidden
        // An index with no picture still opens the panel and stops time; it just leaves every
        // picture off.
        for (const auto& p : ui.*c.pictures) EXPECT_FALSE(t.Active(p));
        EXPECT_TRUE(t.Active(ui.*c.panel));
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
        (ui.*c.close)();
        EXPECT_FALSE(t.Active(ui.*c.panel));
        EXPECT_FALSE(t.Handler().BlurMode->Object().ActiveSelf());
        EXPECT_TRUE(t.ControlsOn());
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    }
    // The remaining panels share one runtime, and each is closed before the next opens. The time
    // scale of 1 seen with the journal open thus also shows that closing the fuse panel set time
    // going again.
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    t.Ui().Showfuse();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    t.Ui().CloseFusePanel();
    t.Ui().OpenJournal();  // time keeps running
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(t.ControlsOn());
    t.Ui().CloseJournal();
    t.Ui().OpenlJournalInventory();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    t.Ui().CloseJournalInventory();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(t.ControlsOn());
    t.Ui().ChangeWeaponSprite(3);
    for (size_t i = 0; i < t.Ui().CurrentEquipeWeapon.size(); ++i)
        EXPECT_EQ(t.Active(t.Ui().CurrentEquipeWeapon[i]), i == 3) << i;
}

TEST(UImanager, PauseAndResumeThroughTheCanvasButtons) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 2));
    // Click returns an empty text when the press went through and a non-empty one when the button
    // could not be pressed, so the second click on the pause button has to be refused.
    ASSERT_EQ(engine::Ui::Click(*t.Find("PlayerControls/PauseBtn")), "");
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(t.Active(t.Ui().PausePanel));
    EXPECT_TRUE(t.Handler().BlurMode->Object().ActiveSelf());
    EXPECT_FALSE(t.ControlsOn());
    EXPECT_NE(engine::Ui::Click(*t.Find("PlayerControls/PauseBtn")), "");  // the controls are off
    ASSERT_EQ(engine::Ui::Click(*t.Find("Canvas/PausePanel/Box/Resume")), "");
    // The closing turn has to advance although the time scale is 0. Time, controls and blur are
    // put back only when it is done, between 0.35 s and 0.45 s.
    t.Seconds(0.35);  // the panel turns out first, with time still stopped
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(t.Active(t.Ui().PausePanel));
    t.Seconds(0.1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(t.Active(t.Ui().PausePanel));
    EXPECT_TRUE(t.ControlsOn());
    EXPECT_FALSE(t.Handler().BlurMode->Object().ActiveSelf());
    t.Ui().PauseGame();
    t.Seconds(0.45);  // turned in: its buttons can be pressed
    ASSERT_EQ(engine::Ui::Click(*t.Find("Canvas/PausePanel/Box/Settings")), "");
    EXPECT_TRUE(t.Active(t.Ui().SettingPanel));
    EXPECT_FALSE(t.Active(t.Ui().PausePanel));
    ASSERT_NE(t.Find("Canvas/SettingPanel/FG/BackBtn"), nullptr);  // the shared settings panel
    t.Ui().Home();
    t.Frames(1);
    EXPECT_EQ(t.Rt().Scenes().ActiveSceneName(), "MainMenu");
}

TEST(UImanager, ListenersOfAnEarlierSceneNeverRun) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    // The events are static and outlive the scene, so a manager that goes away has to take its
    // listeners with it.
    EXPECT_EQ(UImanager::EpisodeCompleteEvent().Count(), 1u);
    ASSERT_TRUE(t.LoadScene("GamePlay"));  // restart: a new manager
    t.Frames(1);
    // Still one listener after the reload: the new manager has added its own and the old one's is
    // gone. A count of 2 would mean a call into a destroyed manager.
    EXPECT_EQ(UImanager::EpisodeCompleteEvent().Count(), 1u);
    const int before = t.Record()->EpisodeCompleted;
    UImanager::EpisodeCompleteEvent().Invoke();
    t.Seconds(2.6);
    EXPECT_EQ(t.Record()->EpisodeCompleted, before + 1);  // once, from the live manager
    ASSERT_TRUE(t.LoadScene("MainMenu"));
    t.Frames(1);
    // Outside gameplay there is no manager at all, so code that asks for the instance has to
    // expect null. Raising the events with no listeners must do nothing.
    EXPECT_EQ(UImanager::Instance(), nullptr);
    EXPECT_EQ(UImanager::EpisodeCompleteEvent().Count(), 0u);
    UImanager::EpisodeCompleteEvent().Invoke();
    UImanager::LevelFailedEvent().Invoke();
    // Longer than the completion and failure delays, so a late reaction would have shown itself
    // before the final checks.
    t.Seconds(3.0);
    EXPECT_EQ(t.Record()->EpisodeCompleted, before + 1);
    EXPECT_EQ(t.Rt().Scenes().ActiveSceneName(), "MainMenu");
}

TEST(UImanager, SkipButtonsOfTheCinematicPanel) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(0, 0));
    // The watch-a-video tile is shown only with touch input; its button still works as bound.
    t.Find("Canvas/CinematicPanel/SkipAd")->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(GameManager::instance()->WatchAdforskipcinematic);  // the rewarded video was asked for
    // Asking for the video does not skip anything yet; the player stays hidden until the skip
    // itself is raised.
    EXPECT_FALSE(t.Player().ActiveSelf());
    ASSERT_EQ(engine::Ui::Click(*t.Find("Canvas/CinematicPanel/Skip")), "");
    EXPECT_TRUE(t.Player().ActiveSelf());
    EXPECT_TRUE(t.ControlsOn());
}

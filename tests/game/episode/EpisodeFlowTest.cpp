// Completion statistics, waves, the play-time counter, pause and the upgrade panel on the real
// gameplay scene, where timing or a fault needs more precision than a script gives.
#include <gtest/gtest.h>

#include "engine/content/TemplateLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "game/episode/EpisodePanelHandler.h"
#include "game/episode/EpisodeTestRuntime.h"
#include "game/episode/ObjSpawner.h"
#include "game/episode/SpecialEventHandler.h"
#include "game/episode/TimerScript.h"
#include "game/episode/WeaponUnlockHandler.h"
#include "game/episode/WeaponUpgrade.h"
#include "game/state/SoundManager.h"

using game::GameManager;
using gametest::EpisodeTestRuntime;

namespace {

// Starts the GamePlay scene at one episode and level, changes the record or calls events and
// components directly, then advances time to just before and just after a deadline. Results are
// read back where they surface: texts found by scene path, active flags, the music clip, stored
// keys and counts of matching log lines. The helpers need a started scene, because they reach into
// its objects and singletons. Each test builds its own runtime, and two build several, so that one
// set-up does not carry into the next.
std::string Ep(int e) {
    return "Episodes/Episode" + std::to_string(e);
}
// A wrong path gives a marker text, not an empty string; otherwise the checks that a value is
// still empty would pass on a missing object.
std::string TextAt(EpisodeTestRuntime& t, const std::string& path) {
    engine::SceneObject* o = t.Find(path);
    auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "<no text at " + path + ">";
}
std::string Stat(EpisodeTestRuntime& t, const char* name) {
    return TextAt(t, std::string("Canvas/EpisodeCompletePanel/Box/Stats/") + name + "/Value");
}
// Counts matching lines, not matches within a line. The log keeps growing through a test, so
// callers that care about one phase take a count first and compare against it.
size_t Lines(EpisodeTestRuntime& t, const std::string& text) {
    size_t n = 0;
    for (const engine::LogLine& l : t.log.Lines()) n += l.text.find(text) != std::string::npos;
    return n;
}
std::string Music() {
    auto* bg = game::SoundManager::Instance()->_BGAudioSource.Get();
    return bg ? bg->ClipName() : "";
}
// Dereferences what it finds, so episode e must have a WaveTrigger with this component; the tests
// here use 6 and 8.
game::SpecialEventHandler& Wave(EpisodeTestRuntime& t, int e) {
    return *t.Find(Ep(e) + "/WaveTrigger")->GetComponent<game::SpecialEventHandler>();
}
// Something tagged "Player" walking into the trigger volume.
void Enter(EpisodeTestRuntime& t, int e) {
    engine::SceneObject* walker = t.Rt().GetWorld().CreateObject("Walker");
    walker->SetTag("Player");
    auto* c = walker->AddComponent<engine::BoxCollider>();
    // Calling the callback directly makes the entry count at once, with no physics step and no
    // need to place the walker inside the volume.
    Wave(t, e).OnTriggerEnter(*c);
}

}  // namespace

TEST(EpisodePanelHandler, CountsEachValueOutOnItsSecondAndSavesOnceForTwoEndEntries) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    game::Episodesstats& e = t.Record()->ES[1];
    e.DiamondsInEachEpisode = 12;
    e.EnemiesKilledInEachEpisode = 7;
    e.Score = 150.5f;
    t.Record()->CompAd = true;
    t.Find("PlayTimer")->SetActive(false);  // the time value is set by hand
    e.timeSpend = 75.0f;
    game::UImanager::EpisodeCompleteEvent().Invoke();
    t.Seconds(1.0);
    game::UImanager::EpisodeCompleteEvent().Invoke();  // the end point entered again
    t.Seconds(1.45);
    // 1.0 + 1.45 = 2.45 s after the first event, just short of the 2.5 s delay. Had the second
    // event restarted the delay, the panel would open only at 3.5 s and the loop below would run
    // out.
    ASSERT_FALSE(t.Active("Canvas/EpisodeCompletePanel"));
    // Steps one frame at a time so that the opening time taken below is at most about a frame
    // late; the 0.03 s margins depend on that.
    for (int i = 0; i < 10 && !t.Active("Canvas/EpisodeCompletePanel"); ++i) t.Frames(1);
    ASSERT_TRUE(t.Active("Canvas/EpisodeCompletePanel"));  // 2.5 s after the first entry
    EXPECT_EQ(t.Record()->EpisodeCompleted, 1);
    // Taken once the panel is open, so that only the save made by the count-up adds to it.
    const size_t saves = Lines(t, "Game Saved Data");
    struct Step {
        const char* text;
        const char* value;
    };
    const double opened = engine::Time::RealTime();
    // Moves to an absolute offset from the opening. Each step is worked out from the current real
    // time, so frame rounding does not add up over the four values.
    auto at = [&](double offset) { t.Seconds(opened + offset - engine::Time::RealTime()); };
    double second = 1.0;
    // The order is the order of appearance: Diamonds at 1 s, Kills at 2 s, Time at 3 s and Score
    // at 4 s. The 75 s set above must read as 01:15.
    for (Step s : {Step{"Diamonds", "12"}, Step{"Kills", "7"}, Step{"Time", "01:15"}, Step{"Score", "150.5"}}) {
        SCOPED_TRACE(s.text);
        at(second - 0.03);
        EXPECT_EQ(Stat(t, s.text), "");  // just before its second
        at(second + 0.03);
        EXPECT_EQ(Stat(t, s.text), s.value);  // just after
        second += 1.0;
    }
    EXPECT_EQ(Lines(t, "Game Saved Data"), saves + 1);
    EXPECT_EQ(Lines(t, "Attemting to show ad"), 1u);
    // A count-up started by the second event would lag the first by about a second, so it would
    // have finished, and saved again, well within this time.
    t.Seconds(6.0);  // no second count-up, save, ad or unlock follows
    EXPECT_EQ(Lines(t, "Game Saved Data"), saves + 1);
    EXPECT_EQ(Lines(t, "Attemting to show ad"), 1u);
    EXPECT_EQ(t.Record()->EpisodeCompleted, 1);
}

TEST(EpisodePanelHandler, OpeningAgainStopsTheRunningCountAndStartsFromEmptyTexts) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    t.Record()->CompAd = false;
    t.Record()->ES[1].DiamondsInEachEpisode = 3;
    auto* panel = t.Find("Canvas/EpisodeCompletePanel")->GetComponent<game::EpisodePanelHandler>();
    t.Find("Canvas/EpisodeCompletePanel")->SetActive(true);
    panel->OpenPanel();
    // Stops between two values: Diamonds and Kills are out, Time and Score are still to come, so
    // the next OpenPanel interrupts a running count.
    t.Seconds(2.5);
    EXPECT_EQ(Stat(t, "Kills"), "0");
    panel->OpenPanel();
    // Read without running a frame, so OpenPanel itself has to clear the texts.
    EXPECT_EQ(Stat(t, "Diamonds"), "");
    const size_t saves = Lines(t, "Game Saved Data");
    // The new count reaches Score 4 s after reopening. The old one, if still alive, would get
    // there after about 1.5 s and make a second save.
    t.Seconds(4.1);
    EXPECT_EQ(Stat(t, "Score"), "0");
    EXPECT_EQ(Lines(t, "Game Saved Data"), saves + 1);  // one count, one save
    EXPECT_EQ(Lines(t, "Attemting to show ad"), 0u);    // the ad switch is off
}

TEST(TimerScript, CountsScaledSecondsIntoTheEpisodeAndStandsStillWhilePaused) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    const float before = t.Record()->ES[1].timeSpend;
    t.Seconds(3.05);
    const float counted = t.Record()->ES[1].timeSpend - before;
    // The range from 2 to 3 allows for the counter being partway through a second when the
    // measurement starts.
    EXPECT_GE(counted, 2.0f);
    EXPECT_LE(counted, 3.0f);
    // The time scale is static rather than part of the runtime, hence the reset to 1 at the end of
    // the test.
    engine::Time::SetTimeScale(0.0f);
    const float paused = t.Record()->ES[1].timeSpend;
    t.Seconds(3.0);
    // Exact equality is intended: with the scale at 0 not even one step may be added, though 3 s
    // of frames have run.
    EXPECT_EQ(t.Record()->ES[1].timeSpend, paused);
    engine::Time::SetTimeScale(1.0f);
}

TEST(ObjSpawner, BuildsTheTemplatesRoundRobinAndReleasesAtTheFixedInterval) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(6, 0));
    game::Episodes& ep = t.Handler().GameEpisodes[6];
    // Set before the spawner is activated, because the pool is built from these values then: 3
    // rounds of 2 templates make 6 objects.
    ep.Enemiesmultiplier = 3;
    ep.EnemiesPrefabs = {engine::TemplateLibrary::Get("spawn_effect"), engine::TemplateLibrary::Get("upgrade_station")};
    engine::SceneObject* spawnerObject = t.Find(Ep(6) + "/WaveTrigger/Spawner");
    auto* spawner = spawnerObject->GetComponent<game::ObjSpawner>();
    spawner->min = spawner->max = 1.0f;  // a fixed interval
    spawnerObject->SetActive(true);
    t.Frames(2);
    ASSERT_EQ(spawner->ObjforSpawning.size(), 6u);
    for (size_t k = 0; k < 6; ++k) {
        engine::SceneObject* o = spawner->ObjforSpawning[k].Get();
        // The templates alternate and the pool index is appended to the name: SpawnEffect0,
        // UpgradeStation1, SpawnEffect2 and so on.
        EXPECT_EQ(o->Name(), (k % 2 == 0 ? "SpawnEffect" : "UpgradeStation") + std::to_string(k));
        // The pooled objects are siblings of the spawner, not children, so deactivating the
        // spawner does not deactivate them through the hierarchy.
        EXPECT_EQ(o->Parent(), spawnerObject->Parent());
        EXPECT_FALSE(o->ActiveSelf());
    }
    auto released = [&] {
        size_t n = 0;
        for (const auto& o : spawner->ObjforSpawning) n += o->ActiveSelf();
        return n;
    };
    // Still short of the 1 s interval; the further 0.1 s crosses it, and just one object may be
    // out by then.
    t.Seconds(0.95);
    EXPECT_EQ(released(), 0u);
    t.Seconds(0.1);
    EXPECT_EQ(released(), 1u);
    t.Seconds(15.0);  // every entry out: further attempts release nothing
    EXPECT_EQ(released(), 6u);
    for (const auto& o : spawner->ObjforSpawning) {
        // Which point an object gets is left open; it only has to lie within 0.001 units of one of
        // them.
        bool atASpawnPoint = false;
        for (const auto& p : ep.SpawnPoints)
            atASpawnPoint |= glm::length(o->Transform().Position() - p->Transform().Position()) < 1e-3f;
        EXPECT_TRUE(atASpawnPoint) << o->Name();
    }
    spawnerObject->SetActive(false);  // the end of the wave: releases stop, the pool stays
    EXPECT_EQ(spawner->ObjforSpawning.size(), 6u);
}

TEST(ObjSpawner, WaveContentThatCannotMakeAPoolIsOneContentErrorAndNoPool) {
    // The member spoil is a plain function pointer, so a case can only be a lambda without
    // captures.
    struct Case {
        const char* name;
        void (*spoil)(game::Episodes&);
    };
    const Case cases[] = {
        {"no templates", [](game::Episodes& ep) { ep.EnemiesPrefabs.clear(); }},
        {"multiplier 0", [](game::Episodes& ep) { ep.Enemiesmultiplier = 0; }},
        {"multiplier -2", [](game::Episodes& ep) { ep.Enemiesmultiplier = -2; }},
        {"no spawn points", [](game::Episodes& ep) { ep.SpawnPoints.clear(); }},
        {"an unset spawn point", [](game::Episodes& ep) { ep.SpawnPoints[1] = nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new runtime for each case starts with its own log and undamaged episode data, so the
        // single expected error belongs to this case.
        EpisodeTestRuntime t;
        ASSERT_TRUE(t.StartGamePlay(6, 0));
        game::Episodes& ep = t.Handler().GameEpisodes[6];
        // Gives the spawner a usable template first, so that the part spoiled next is what
        // prevents the pool.
        ep.EnemiesPrefabs = {engine::TemplateLibrary::Get("spawn_effect")};
        c.spoil(ep);
        engine::SceneObject* spawnerObject = t.Find(Ep(6) + "/WaveTrigger/Spawner");
        spawnerObject->SetActive(true);
        // Long enough to show that the error is reported once and not repeated as time goes on.
        t.Seconds(5.0);
        EXPECT_TRUE(spawnerObject->GetComponent<game::ObjSpawner>()->ObjforSpawning.empty());
        EXPECT_EQ(Lines(t, "content error: ObjSpawner"), 1u);
    }
}

TEST(SpecialEventHandler, CompletesOnceThenHidesForThreeSecondsAfterTwo) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(6, 0));
    t.Handler().GameEpisodes[6].EnemiesPrefabs = {engine::TemplateLibrary::Get("spawn_effect")};
    game::SpecialEventHandler& wave = Wave(t, 6);
    wave.WaveComplete();  // no wave yet: nothing happens
    EXPECT_EQ(t.store->GetInt("E6_Wave", 0), 0);
    EXPECT_TRUE(t.Active(Ep(6) + "/WaveTrigger"));
    Enter(t, 6);
    EXPECT_TRUE(t.Handler().WaveStarted);
    EXPECT_EQ(Music(), "WaveClip");
    EXPECT_TRUE(t.Active(Ep(6) + "/WaveTrigger/Blockers/Entry"));
    Enter(t, 6);  // a second entry during the wave starts nothing
    t.Seconds(3.1);  // the wave cinematic
    wave.WaveComplete();
    EXPECT_FALSE(t.Active(Ep(6) + "/WaveTrigger/Blockers/Entry"));
    EXPECT_FALSE(t.Active(Ep(6) + "/WaveTrigger/Spawner"));
    EXPECT_EQ(Music(), "GamePlayClip");
    EXPECT_EQ(t.store->GetInt("E6_Wave", 0), 1);
    // Serves as a marker: a second completion would start the gameplay music again and replace
    // this clip.
    game::SoundManager::Instance()->PlayBackgroundMusic("Other");
    t.Seconds(1.0);
    wave.WaveComplete();  // more kills arrive while the wave winds down
    EXPECT_EQ(Music(), "Other");
    // 1.0 + 0.95 = 1.95 s after completion, just before the 2 s delay ends; the 0.1 s below takes
    // it to 2.05 s and the hide camera is on.
    t.Seconds(0.95);
    EXPECT_FALSE(t.Active(Ep(6) + "/WaveTrigger/HideCam"));
    t.Seconds(0.1);
    EXPECT_TRUE(t.Active(Ep(6) + "/WaveTrigger/HideCam"));
    EXPECT_FALSE(t.Active(t.Handler().PlayerCam));
    EXPECT_FALSE(t.ControlsOn());
    // Now about 4.95 s after completion. The hide phase runs from 2 s to 5 s, so the next 0.1 s
    // ends it and returns camera and controls.
    t.Seconds(2.9);
    EXPECT_TRUE(t.Active(Ep(6) + "/WaveTrigger/HideCam"));
    t.Seconds(0.1);
    EXPECT_FALSE(t.Active(Ep(6) + "/WaveTrigger/HideCam"));
    EXPECT_TRUE(t.Active(t.Handler().PlayerCam));
    EXPECT_TRUE(t.ControlsOn());
    EXPECT_FALSE(t.Handler().WaveStarted);
    EXPECT_FALSE(t.Active(Ep(6) + "/WaveTrigger"));
}

TEST(SpecialEventHandler, RememberedWaveIgnoresEntryAndAnEmptyKeyIsNotRemembered) {
    {
        EpisodeTestRuntime t;
        ASSERT_TRUE(t.StartGamePlay(8, 0));
        t.Frames(1);
        // Written after the scene has set itself up, so the handler has to consult the store on
        // entry and cannot rely on what it found at load.
        t.store->SetInt("E8_Wave", 1);  // finished meanwhile (the trigger is still up)
        Enter(t, 8);
        EXPECT_FALSE(t.Handler().WaveStarted);
        EXPECT_FALSE(t.Active(Ep(8) + "/WaveTrigger/Blockers/Entry"));
    }
    {
        EpisodeTestRuntime t;
        ASSERT_TRUE(t.StartGamePlay(6, 0));
        t.Handler().GameEpisodes[6].EnemiesPrefabs = {engine::TemplateLibrary::Get("spawn_effect")};
        game::SpecialEventHandler& wave = Wave(t, 6);
        wave.waveprefs = "";
        EXPECT_FALSE(wave.Remembered());
        Enter(t, 6);
        EXPECT_TRUE(t.Handler().WaveStarted);
        t.Seconds(3.1);
        wave.WaveComplete();
        EXPECT_FALSE(wave.Remembered());
    }
}

TEST(WeaponUnlockHandler, PickupIsRememberedAcrossRunsAndAnOutOfRangeWeaponIsAContentError) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(2, 0));
    t.Frames(1);
    engine::SceneObject* pickup = t.Find(Ep(2) + "/WeaponPickup");
    ASSERT_TRUE(pickup->ActiveInHierarchy());
    auto* handler = pickup->GetComponent<game::WeaponUnlockHandler>();
    EXPECT_EQ(handler->WeaponId, 3);
    handler->PickWeapon();
    EXPECT_EQ(t.Record()->WeaponUnlock[3], 1);
    EXPECT_FLOAT_EQ(t.Record()->ES[2].Score, 50.0f);
    EXPECT_TRUE(t.Active(t.Ui().PickedGunPanel));
    EXPECT_TRUE(t.Active(t.Ui().PickedGun[3]));
    // The panel holds the game at time scale 0 while it is open, which is why it is closed before
    // the scene is loaded again.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(pickup->ActiveSelf());
    t.Ui().ClosePickedGunPanel();
    // Loading replaces the scene's objects, so pickup and handler must not be used past this
    // point; the check below looks the object up by path again.
    ASSERT_TRUE(t.LoadScene("GamePlay"));  // a later run of the episode
    t.Frames(2);
    EXPECT_FALSE(t.Active(Ep(2) + "/WeaponPickup"));
    EXPECT_EQ(t.store->GetInt("E2_Weapon3", 0), 1);

    // This pickup belongs to an episode other than the selected one; calling PickWeapon directly
    // tests the range check without starting episode 3.
    auto* other = t.Find(Ep(3) + "/WeaponPickup")->GetComponent<game::WeaponUnlockHandler>();
    other->WeaponId = 9;
    other->PickWeapon();
    EXPECT_EQ(Lines(t, "content error: WeaponUnlockHandler"), 1u);
}

TEST(WeaponUpgrade, BalanceFormsSingleLevelTablesAndContentChecks) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(1, 0));
    game::GameData& g = *t.Record();
    t.Ui().OpenWeaponUpgradePanel();
    auto* up = t.Ui().WeaponUpgradePanel->GetComponent<game::WeaponUpgrade>();
    ASSERT_NE(up, nullptr);
    const std::string body = "Canvas/WeaponUpgradePanel/Box/Body/";
    struct Balance {
        float diamonds;
        const char* text;
        float shown;
    };
    // CurrentDiamonds holds the shortened number, not the balance: 1500 is stored as 1.5 and shown
    // as 1.50K. Prices therefore have to be compared with the record's Diamonds.
    for (Balance b : {Balance{999, "999", 999}, Balance{1500, "1.50K", 1.5f}, Balance{2'500'000, "2.50M", 2.5f}}) {
        g.Diamonds = b.diamonds;
        up->UpdateDiamonds();
        EXPECT_EQ(TextAt(t, body + "Balance"), b.text);
        EXPECT_FLOAT_EQ(up->CurrentDiamonds, b.shown);
    }
    // Only the 2,500,000 row reaches the millions branch, so one line is expected from three
    // updates.
    EXPECT_EQ(Lines(t, "Amount is in millions"), 1u);

    // A table with one level reads "Max" without the icon and refuses a purchase.
    g.WS[0].AmmoClip = {9};
    // A balance is provided so that the refusal below comes from the one-level table and not from
    // a lack of diamonds.
    g.Diamonds = 500;
    up->SelectWeaponforUpgrade(0);
    EXPECT_EQ(TextAt(t, body + "AmmoPrice"), "Max");
    EXPECT_FALSE(t.Find(body + "AmmoPrice/Diamond")->ActiveSelf());
    up->UpdateAmmos();
    EXPECT_TRUE(t.log.Contains("Fully Upgrade"));
    EXPECT_FLOAT_EQ(g.Diamonds, 500.0f);
    EXPECT_EQ(TextAt(t, "Canvas/alertImg/Text"), "Weapon fully Upgraded for ammos");

    // Damage bought to the last level, then refused.
    g.WS[0].currentDamageLevel = 2;
    up->SelectWeaponforUpgrade(0);
    up->UpdateDamage();
    EXPECT_EQ(g.WS[0].currentDamageLevel, 3);
    // The step from level 2 to 3 costs 90, so 500 becomes 410; the ammo refusal before it took
    // nothing.
    EXPECT_FLOAT_EQ(g.Diamonds, 410.0f);
    EXPECT_EQ(TextAt(t, body + "DamagePrice"), "Max");
    EXPECT_TRUE(t.Find(body + "Damage3")->ActiveSelf());
    up->UpdateDamage();
    EXPECT_EQ(g.WS[0].currentDamageLevel, 3);

    // Content out of range: one error line each, the step skipped, nothing read past a table.
    const size_t before = Lines(t, "content error: WeaponUpgrade");
    up->SelectWeaponforUpgrade(17);
    // A refused selection leaves the previous weapon selected.
    EXPECT_EQ(up->WeaponIndex, 0);
    g.WS[1].currentAmmoLevel = 7;
    // Set directly, not through SelectWeaponforUpgrade, so that CheckAmmoLevel is the call that
    // meets the bad level and its error is counted once.
    up->WeaponIndex = 1;
    up->CheckAmmoLevel();
    g.WS[1].currentAmmoLevel = 0;
    g.WS[1].PriceOfAmmos.clear();
    up->UpdateAmmos();
    EXPECT_EQ(g.WS[1].currentAmmoLevel, 0);
    up->Slots.clear();
    up->RightBtnClick();
    up->WeaponIndex = -1;
    up->UpdateDamage();
    // The five are weapon 17, ammo level 7, the empty ammo price table, the empty slot list and
    // weapon index -1, with one line from each call.
    EXPECT_EQ(Lines(t, "content error: WeaponUpgrade"), before + 5);

    // Closing turns the panel out and gives the controls back.
    up->WeaponIndex = 0;
    up->ClosePanel();
    t.Seconds(0.45);
    EXPECT_FALSE(t.Active(t.Ui().WeaponUpgradePanel));
    EXPECT_TRUE(t.ControlsOn());
}

TEST(GamePlayHandler, SkippedOpeningCinematicNeverWakesDuringALaterOne) {
    EpisodeTestRuntime t;
    ASSERT_TRUE(t.StartGamePlay(0, 0));  // a 4 s skippable opening
    t.Seconds(1.0);
    game::GamePlayHandler::SkipLevelEvent().Invoke();
    t.Seconds(1.0);
    // The player passes the first checkpoint, whose next level has a cinematic (as the player Part does).
    GameManager::instance()->LevelSelected = 1;
    t.Handler().ActivelvlTriggers();
    t.Handler().ShowCinematic();
    t.Player().SetActive(false);
    t.Handler().SetControls(false);
    // This is 4.5 s after the start. The skipped opening would have ended at 4 s, while the later
    // cinematic began at 2 s and runs until 5 s, so a leftover wait would show as a fade or an
    // active player.
    t.Seconds(2.5);  // past the end of the skipped cinematic's wait
    EXPECT_FALSE(t.Active(t.Ui().FadePanel));
    EXPECT_FALSE(t.Player().ActiveSelf());
    EXPECT_TRUE(t.Active(Ep(0) + "/Cinematics/Level1Intro"));
    // Reaches 5.1 s, just past the end of the later cinematic, so the fade seen here is its own.
    t.Seconds(0.6);  // the later cinematic (3 s) ends: its own fade
    EXPECT_TRUE(t.Active(t.Ui().FadePanel));
    t.Seconds(3.0);
    EXPECT_TRUE(t.Player().ActiveSelf());
}

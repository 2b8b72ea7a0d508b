// The interactables on the real gameplay scene: every episode's content, and the faults the content
// or an interrupted run can lead to, on objects made in the test where the case needs its own set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Ui.h"
#include "game/episode/EpisodeTestRuntime.h"
#include "game/interactables/AmmoHandler.h"
#include "game/interactables/AnimalMovement.h"
#include "game/interactables/ChestHandler.h"
#include "game/interactables/DiamondHandler.h"
#include "game/interactables/DoorInteraction.h"
#include "game/interactables/EffectHandler.h"
#include "game/interactables/FireLight.h"
#include "game/interactables/FuseBoxHandler.h"
#include "game/interactables/GrabFuse.h"
#include "game/interactables/JournalHandler.h"
#include "game/interactables/JournalInventoryHandler.h"
#include "game/interactables/JumpScarHandler.h"
#include "game/interactables/KeyHandler.h"
#include "game/interactables/LeverHandler.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerScriptSteps.h"

namespace {

using gametest::EpisodeTestRuntime;

// The gameplay runtime with animation and navigation added in the constructor, so both are there
// before a test starts the scene. Objects made by a test go through two steps: Make builds them
// inactive, the test fills in the fields, and Activate lets them start with those values.
struct Rig : EpisodeTestRuntime {
    Rig() {
        runtime->AddSubsystem(std::make_unique<engine::AnimationSystem>());
        runtime->AddSubsystem(std::make_unique<engine::NavSystem>());
    }
    // An inactive object with a component whose fields the caller sets before Activate (creation
    // checks read them).
    template <class T>
    T* Make(const std::string& name, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = Rt().GetWorld().CreateObject(name, parent);
        o->SetActive(false);
        return o->AddComponent<T>();
    }
    // Runs one frame after switching the object on, so that the component's start-up work is done,
    // and its content errors are logged, by the time the caller looks.
    void Activate(engine::Component* c) {
        c->Object().SetActive(true);
        Frames(1);
    }
    // Counts the lines that begin with the prefix; rfind with position 0 can match at the start of
    // the text and nowhere else. The count covers the log since it was last cleared, so tests
    // either clear it first or compare with an earlier count.
    size_t ContentErrors() {
        size_t n = 0;
        for (const auto& l : log.Lines())
            if (l.text.rfind("content error:", 0) == 0) ++n;
        return n;
    }
    // Path(3, "Chest") gives "Episodes/Episode3/Env/Interactables/Chest".
    std::string Path(int e, const std::string& rest) {
        return "Episodes/Episode" + std::to_string(e) + "/Env/Interactables/" + rest;
    }
    // A door that completes the episode once opened, its key flag "T_FinalKey".
    game::DoorInteraction* MakeFinalDoor() {
        // The fields must be set before Activate at the end, which is when the door reads its key
        // and lock flags from the store. A test that wants the door to have its key, or to be
        // unlocked already, therefore writes the flag before calling this.
        auto* d = Make<game::DoorInteraction>("FinalDoor");
        d->KeyNamePrefs = "T_FinalKey";
        d->LockedPrefs = "T_FinalDoor";
        d->EpisodeCompleteAfterOpen = true;
        d->RotPos = {0, 90, 0};
        d->TimeToRot = 0.2f;
        Activate(d);
        return d;
    }
    // Gives null both for a missing object and for an object without the component, so callers
    // assert the pointer before using it.
    template <class T>
    T* On(const std::string& path) {
        engine::SceneObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
};

TEST(Interactables, EveryEpisodeHoldsItsPickupsPuzzlesAndJournals) {
    // Episodes 6 and 8 are left out: the comparison below fails if their WaveKey is active, just
    // as it fails if one of the listed episodes lacks it.
    const std::set<int> waveKey{0, 1, 2, 3, 4, 5, 7};
    for (int e = 0; e < 9; ++e) {
        SCOPED_TRACE("episode " + std::to_string(e));
        // A new rig for each episode keeps the log apart, so an error line from one episode cannot
        // be counted against the next.
        Rig t;
        ASSERT_TRUE(t.StartGamePlay(e, 0));
        t.Frames(2);
        EXPECT_EQ(t.ContentErrors(), 0u);
        for (const auto& l : t.log.Lines()) EXPECT_NE(l.severity, engine::Severity::Error) << l.text;
        for (const char* p : {"DoorKey", "AmmoPistol", "AmmoShotgun", "Diamond", "DiamondInChest", "MedicBox",
                              "Fuse", "Chest"})
            EXPECT_TRUE(t.Active(t.Path(e, p))) << p;
        EXPECT_EQ(t.Active(t.Path(e, "WaveKey")), waveKey.count(e) == 1);
        EXPECT_TRUE(t.Active(t.Path(e, "Scare")));
        auto* key = t.On<game::KeyHandler>(t.Path(e, "DoorKey"));
        auto* door = t.On<game::DoorInteraction>(t.Path(e, "DoorWall/Door"));
        ASSERT_TRUE(key && door);
        EXPECT_TRUE(key->ActiveEndPoint);
        // Key and door are linked through the store by this name: picking up the key sets the flag
        // that the door looks up. Different names would leave the door without its key for good.
        EXPECT_EQ(key->KeyNamePrefs, door->KeyNamePrefs);
        EXPECT_TRUE(door->isLocked);
        // The end point lies behind the door, seen from the episode's start (episodes run either way).
        const engine::Vec3 start = t.Handler().CurrentEpisode()->GameLevels[0].PlayerPos->Transform().Position();
        EXPECT_GT(glm::distance(t.Handler().CurrentEpisode()->EndPoint->Transform().Position(), start),
                  glm::distance(door->Transform().Position(), start));
        // As many journals as the record holds, and the first gives the chest's code.
        const size_t journals = t.Record()->JS[static_cast<size_t>(e)].Journals.size();
        // Checks the count from both sides: with three journals in the record, Journal0 to
        // Journal2 must be active and Journal3 must not.
        for (size_t j = 0; j < journals; ++j) EXPECT_TRUE(t.Active(t.Path(e, "Journal" + std::to_string(j))));
        EXPECT_FALSE(t.Active(t.Path(e, "Journal" + std::to_string(journals))));
        auto* chest = t.On<game::ChestHandler>(t.Path(e, "Chest"));
        auto* reader = t.Ui().JournalPanel->GetComponent<game::JournalPanelHandler>();
        ASSERT_TRUE(chest && reader);
        ASSERT_EQ(reader->JE[static_cast<size_t>(e)].JI.size(), journals);
        // The chest's code has to appear word for word in the text of journal 0, since that page
        // is where the player learns it.
        EXPECT_NE(reader->JE[static_cast<size_t>(e)].JI[0].Body.find(chest->LockNumber), std::string::npos);
        auto* rat = t.On<game::AnimalMovement>(t.Path(e, "Rat"));
        ASSERT_TRUE(rat && rat->agent);
        EXPECT_TRUE(rat->agent->IsOnNavMesh());
        EXPECT_NE(rat->motion, game::AnimalMovement::Motion::Idle);
        auto* fire = t.On<engine::Light>(t.Path(e, "FireLight"));
        ASSERT_TRUE(fire);
        EXPECT_EQ(fire->type, engine::LightType::Point);
    }
}

TEST(Interactables, CompletingDoorStoresItsUnlockOnlyOnceTheEpisodeIsCompleted) {
    Rig t;
    ASSERT_TRUE(t.StartGamePlay(0, 0));
    // Written before the door is made, because hasKey is filled from the store when the door
    // starts.
    t.store->SetInt("T_FinalKey", 1);  // the key was picked up
    game::DoorInteraction* door = t.MakeFinalDoor();
    EXPECT_TRUE(door->hasKey);
    door->OpenDoor();
    t.Seconds(1.0);  // the close-up plays: the player dies here
    // The flag must still be 0 in the middle of the routine. Stored as soon as the door was used,
    // it would bring the reloaded door up unlocked, and the isLocked check below would fail.
    EXPECT_EQ(t.store->GetInt("T_FinalDoor", 0), 0);
    EXPECT_EQ(t.log.Count("Episode Complete....."), 0u);

    // The run again from the checkpoint: the door still needs its routine, and completes.
    ASSERT_TRUE(t.LoadScene("GamePlay"));
    t.Frames(1);
    // The door belongs to the test and not to the scene, so it has to be made again after the
    // load, and the old pointer must not be used any more.
    door = t.MakeFinalDoor();
    EXPECT_TRUE(door->isLocked);
    door->OpenDoor();
    // The two waits separate two stages. After the first 2.6 seconds the completion is logged, the
    // unlock is stored and the controls are off; the panel and the episode record are checked
    // after the second.
    t.Seconds(2.6);
    EXPECT_EQ(t.log.Count("Episode Complete....."), 1u);
    EXPECT_EQ(t.store->GetInt("T_FinalDoor", 0), 1);
    EXPECT_FALSE(t.ControlsOn());
    t.Seconds(2.6);
    EXPECT_TRUE(t.Active(t.Ui().EpisodeCompletePanel));
    EXPECT_EQ(t.Record()->EpisodeCompleted, 1);
}

TEST(Interactables, UnlockedCompletingDoorCompletesAnEpisodeNotYetCompleted) {
    Rig t;
    ASSERT_TRUE(t.StartGamePlay(0, 0));
    // Set before the door is made, so it starts unlocked. OpenDoor then opens it within the call,
    // without the close-up, and the completion is already logged before a frame has run.
    t.store->SetInt("T_FinalDoor", 1);  // unlocked in a run that ended before the completion
    game::DoorInteraction* door = t.MakeFinalDoor();
    door->OpenDoor();
    EXPECT_TRUE(door->isOpen);
    EXPECT_EQ(t.log.Count("Episode Complete....."), 1u);
    t.Seconds(2.7);
    EXPECT_TRUE(t.Active(t.Ui().EpisodeCompletePanel));
    EXPECT_EQ(t.Record()->EpisodeCompleted, 1);
    // Closing and opening again once the episode is completed only logs.
    t.Ui().EpisodeCompletePanel->SetActive(false);
    // The door is open at this point, so the first call closes it and the second opens it again.
    // Each adds one log line, which takes the count from 1 to 3.
    door->OpenDoor();
    door->OpenDoor();
    EXPECT_EQ(t.log.Count("Episode Complete....."), 3u);  // each swing logs
    t.Seconds(2.7);
    EXPECT_FALSE(t.Active(t.Ui().EpisodeCompletePanel));
    EXPECT_EQ(t.Record()->EpisodeCompleted, 1);
}

TEST(Interactables, OneLeaveClickWithTwoLockedChestsLeavesOnce) {
    Rig t;
    ASSERT_TRUE(t.StartGamePlay(0, 0));
    game::ChestHandler* chests[2];
    // Both chests are started and locked, each with its own flag, so both are live when the one
    // shared leave button is clicked.
    for (int i = 0; i < 2; ++i) {
        chests[i] = t.Make<game::ChestHandler>("Chest" + std::to_string(i));
        chests[i]->LockedPrefs = "T_Chest" + std::to_string(i);
        chests[i]->LockNumber = "123";
        t.Activate(chests[i]);
    }
    chests[1]->OpenDoor();  // dialling the second chest
    EXPECT_TRUE(t.Active(t.Ui().LockNumPadPanel));
    EXPECT_EQ(t.Handler().CurrentChest.Get(), &chests[1]->Object());
    // Cleared so that the count below holds just what the click caused. Two lines would mean that
    // the chest nobody was dialling had answered as well.
    t.log.Clear();
    EXPECT_EQ(engine::Ui::Click(*t.Ui().LeaveBtn.Get()), "");
    EXPECT_EQ(t.log.Count("leaving Lock"), 1u);
    EXPECT_FALSE(t.Active(t.Ui().LockNumPadPanel));
    EXPECT_FALSE(t.Handler().CurrentChest);
    EXPECT_TRUE(t.ControlsOn());
}

TEST(Interactables, JournalBeyondAnOlderSavesListGrowsIt) {
    Rig t;
    ASSERT_TRUE(t.StartGamePlay(0, 0));
    // Cut to one entry before the journal starts, so that index 2 lies two places past the end of
    // the list.
    t.Record()->JS[0].Journals = {1};  // saved when the episode had one journal
    auto* j = t.Make<game::JournalHandler>("Journal");
    j->JournalIndex = 2;
    j->JournalPrefName = "T_Journal2";
    t.Activate(j);
    j->GetJournal();
    ASSERT_EQ(t.Record()->JS[0].Journals.size(), 3u);
    // The list {1} grows to three entries for index 2: the new entry at index 1 is filled with 0,
    // as that journal was not found, and index 2 becomes 1. The old entry keeps its value.
    EXPECT_EQ(t.Record()->JS[0].Journals, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(t.store->GetInt("T_Journal2", 0), 1);
    EXPECT_FALSE(j->Object().ActiveInHierarchy());
    EXPECT_EQ(t.Ui().JournalPanel->GetComponent<game::JournalPanelHandler>()->Title->GetText(), "Torn page");

    // A list longer than the inventory's slots and pages: error lines, the rest listed.
    t.Record()->JS[0].Journals = {1, 1, 1, 1, 1, 1};
    t.log.Clear();
    t.Ui().OpenlJournalInventory();
    // Slots are counted from one here. The six entries sit at indices 0 to 5; 0 to 2 are listed as
    // usual, and 3, 4 and 5 log one line each, which makes 3.
    EXPECT_EQ(t.ContentErrors(), 3u);  // slot 4 exists without a page; slots 5 and 6 do not exist
    auto* inv = t.Ui().JournalinventoryPanel->GetComponent<game::JournalInventoryHandler>();
    EXPECT_EQ(inv->JournalText[2]->GetText(), "Torn page");
    t.Ui().CloseJournalInventory();
}

TEST(Interactables, JournalInventoryWithNothingFoundSaysSo) {
    Rig t;
    ASSERT_TRUE(t.StartGamePlay(3, 0));
    t.Ui().OpenlJournalInventory();
    auto* inv = t.Ui().JournalinventoryPanel->GetComponent<game::JournalInventoryHandler>();
    EXPECT_TRUE(t.Active(inv->NoJournalMsg));
    EXPECT_FALSE(t.Active(inv->FG));
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(t.Active(inv->JournalLocks[i]));  // episode 3 has four
    t.Ui().CloseJournalInventory();
    EXPECT_FALSE(t.Active(inv->NoJournalMsg));
    // Checked after closing, so that the inventory cannot leave the game running at another speed.
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST(Interactables, ContentFaultsAreReportedAtCreation) {
    Rig t;
    ASSERT_TRUE(t.StartGamePlay(0, 0));
    t.log.Clear();
    // One fault in the content: what names it in the trace, and make builds the inactive object
    // that carries it. As make is called inside the loop, nothing of a case exists before its
    // turn, apart from the shared objects made below.
    struct Case {
        const char* what;
        std::function<engine::Component*()> make;
    };
    auto* notADoor = t.Rt().GetWorld().CreateObject("NotADoor");
    // The box, lever and door are made up front because several cases refer to them. They start
    // inactive, so their own checks do not run yet; the box is switched on by the last case, while
    // the lever and the door stay off.
    auto* box = t.Make<game::FuseBoxHandler>("Box");
    box->FuseNamePrefs = "T_Fuse";
    box->ElecticPrefs = "T_Power";
    auto* lever = t.Make<game::LeverHandler>("Lever");
    // Differs from the box's "T_Power", which is the mismatch the last case reports once the box
    // reads its lever list.
    lever->ElecticPrefs = "T_OtherPower";
    lever->WaterPrefs = "T_Water";
    box->Levers = {&lever->Object()};
    auto* door = t.Make<game::DoorInteraction>("Door");
    door->KeyNamePrefs = "T_DoorKey";
    door->LockedPrefs = "T_Door";
    const std::vector<Case> cases{
        {"ammunition for a slot out of range",
         [&] {
             auto* a = t.Make<game::AmmoHandler>("Ammo");
             a->WeaponId = 9;
             a->AmmosPrefsName = "T_Ammo";
             return a;
         }},
        {"an empty flag key", [&] { return t.Make<game::DiamondHandler>("Diamond"); }},
        {"a flag key shared with a pickup of the scene",
         [&] {
             auto* d = t.Make<game::DiamondHandler>("Diamond2");
             // This key belongs to a pickup of episode 0, so the clash exists only because the
             // test started that episode.
             d->DiamondPrefsName = "E0_Ammo_0";
             return d;
         }},
        {"a door list entry without a door",
         [&] {
             auto* k = t.Make<game::KeyHandler>("Key");
             k->KeyNamePrefs = "T_Key";
             k->RespectiveDoors = {notADoor};
             return k;
         }},
        {"a key and its door with different flags",
         [&] {
             auto* k = t.Make<game::KeyHandler>("Key2");
             k->KeyNamePrefs = "T_Key2";
             // The door expects "T_DoorKey" while this key sets "T_Key2", so picking it up would
             // not help at that door.
             k->RespectiveDoors = {&door->Object()};
             return k;
         }},
        {"a fuse and its box with different flags",
         [&] {
             auto* f = t.Make<game::GrabFuse>("Fuse");
             f->FuseNamePrefs = "T_OtherFuse";
             f->RespectiveFuseBox = &box->Object();
             return f;
         }},
        {"a lever powered from another flag than its box", [&] { return box; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = t.ContentErrors();
        t.Activate(c.make());
        // At least one new line is asked for, not exactly one, because a single faulty object may
        // break more than one rule.
        EXPECT_GE(t.ContentErrors(), before + 1);
    }
    // The out-of-range pack gives nothing and does not crash.
    auto* ammo = t.Find("Ammo")->GetComponent<game::AmmoHandler>();
    const auto ammos = t.Record()->Ammos;
    ammo->GetAmmos();
    EXPECT_EQ(t.Record()->Ammos, ammos);
    // A pack that gave nothing must stay in the scene and not vanish as if it had been taken.
    EXPECT_TRUE(ammo->Object().ActiveInHierarchy());
}

TEST(Interactables, TakenPickupGivesNothingMore) {
    Rig t;
    ASSERT_TRUE(t.StartGamePlay(0, 0));
    auto* d = t.Make<game::DiamondHandler>("Diamond");
    d->DiamondPrefsName = "T_Diamond";
    d->Amount = 7;
    t.Activate(d);
    const float before = t.Record()->Diamonds;
    d->GetDiamonds();
    // No frame runs between the two calls, so the first one must mark the pickup as taken by
    // itself. With an amount of 7 the total rises by 7, not 14, and the episode's own count stays
    // at 7.
    d->GetDiamonds();  // a second interaction in the same frame
    EXPECT_EQ(t.Record()->Diamonds, before + 7);
    EXPECT_EQ(t.Record()->ES[0].DiamondsInEachEpisode, 7);
}

TEST(Interactables, ScareFiresOnceAndItsEffectHasItsPartsOnTheFirstFrame) {
    Rig t;
    ASSERT_TRUE(t.StartGamePlay(0, 0));
    engine::World& w = t.Rt().GetWorld();
    // Seen in an earlier run: the scare fires on its first frame, the same frame as its prop's.
    t.store->SetInt("T_Scare", 1);
    engine::SceneObject* prop = w.CreateObject("Prop");
    prop->SetActive(false);
    prop->AddComponent<engine::BoxCollider>();
    auto* body = prop->AddComponent<engine::RigidBody>();
    body->SetIsKinematic(true);
    engine::SceneObject* burst = w.CreateObject("Burst", prop);
    burst->SetActive(false);
    auto* effect = prop->AddComponent<game::EffectHandler>();
    effect->RotPos = {0, 0, 80};
    effect->timetoRotate = 0.2f;
    effect->ParticalEffect = burst;
    effect->Tag = "Player";
    auto* scare = t.Make<game::JumpScarHandler>("Scare");
    scare->fallobject = prop;
    scare->JumpscarValue = "T_Scare";
    scare->JumpScarNumber = 0;
    // Both objects are switched on before the next frame, so their first frames coincide. The
    // scare then uses the effect at once, and the effect must have collected its one rigid body by
    // that time.
    prop->SetActive(true);
    scare->Object().SetActive(true);
    t.Frames(1);
    EXPECT_FALSE(scare->Object().ActiveInHierarchy());
    EXPECT_EQ(effect->rbs.size(), 1u);
    // Twice the 0.2 seconds of the rotation, so the tipping is over and the body has been handed
    // to physics.
    t.Seconds(0.4);
    EXPECT_FALSE(body->IsKinematic());  // tipped over, now falling

    // Walked into by the player: once only; the prop's own trigger fires its particles once.
    engine::SceneObject* player = w.CreateObject("Walker");
    player->SetTag("Player");
    auto* pc = player->AddComponent<engine::BoxCollider>();
    auto* scare2 = t.Make<game::JumpScarHandler>("Scare2");
    scare2->fallobject = prop;
    // The number chooses the effect: 0 above tipped the prop over, 2 turns on the burst, and 1,
    // used at the end, is the collapse that needs an animation controller.
    scare2->JumpScarNumber = 2;
    t.Activate(scare2);
    scare2->JumpscarValue = "T_Scare2";
    // The trigger method is called directly with the player's collider, so the test does not
    // depend on physics finding an overlap.
    scare2->OnTriggerEnter(*pc);
    EXPECT_TRUE(scare2->PlayerTrigger);
    EXPECT_EQ(t.store->GetInt("T_Scare2", 0), 1);
    EXPECT_TRUE(burst->ActiveInHierarchy());
    // Switched off by hand: if the second trigger fired the effect again, the burst would come
    // back on.
    burst->SetActive(false);
    scare2->OnTriggerEnter(*pc);
    EXPECT_FALSE(burst->ActiveInHierarchy());
    t.log.Clear();
    effect->OnTriggerEnter(*pc);
    effect->OnTriggerEnter(*pc);
    // The effect logs the name of the object that entered. Two entries with one line show that it
    // reacts once.
    EXPECT_EQ(t.log.Count("Walker"), 1u);
    // A collapse without an animation controller is skipped with one line.
    const size_t errors = t.ContentErrors();
    effect->JumpScarEffect(1);
    EXPECT_EQ(t.ContentErrors(), errors + 1);
}

TEST(Interactables, FireLightStaysWithinRangeAndLeavesTheGamesRandomAlone) {
    // The samples cover negative and positive input, from (-50, -33) up to nearly (50, 37), as a
    // noise function can leave its range on one side of zero and not on the other.
    for (float x = -50.0f; x < 50.0f; x += 0.37f) {
        const float f = game::FireLight::Flicker(x, x * 0.7f + 2.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    Rig t;
    ASSERT_TRUE(t.StartGamePlay(0, 0));
    engine::Random::Seed(11);
    const float expected = engine::Random::Value();
    // Seeding again rewinds the shared generator to the state that gave the expected value. It
    // must happen before the fire is made, so that a number drawn at creation is caught as well as
    // one drawn in the 120 frames; a single draw would shift the sequence.
    engine::Random::Seed(11);
    engine::SceneObject* o = t.Rt().GetWorld().CreateObject("Fire");
    auto* light = o->AddComponent<engine::Light>();
    auto* fire = o->AddComponent<game::FireLight>();
    // Both start beyond the range on the wrong side, so the first frame's intensity replaces them.
    float lo = 10.0f, hi = -10.0f;
    for (int i = 0; i < 120; ++i) {
        t.Frames(1);
        lo = std::min(lo, light->intensity);
        hi = std::max(hi, light->intensity);
    }
    EXPECT_EQ(engine::Random::Value(), expected);
    EXPECT_GE(fire->m_Rnd, 0.0f);
    EXPECT_LE(fire->m_Rnd, 200.0f);
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 4.0f);
    EXPECT_GT(hi - lo, 0.01f);  // it flickers
    fire->Extinguish();
    EXPECT_FALSE(light->Enabled());
}

TEST(Interactables, AnimalWithNoHeadingKeepsItsRotation) {
    Rig t;
    ASSERT_TRUE(t.StartGamePlay(0, 0));
    engine::World& w = t.Rt().GetWorld();
    engine::SceneObject* above = w.CreateObject("Above");
    // The waypoint is straight above the animal, so the direction to it has no horizontal part.
    // Normalising a zero vector divides 0 by 0, and the NaN would spread into the rotation.
    above->Transform().SetPosition({0, 8, 0});
    auto* animal = t.Make<game::AnimalMovement>("Animal");
    animal->Transform().SetPosition({0, 0, 0});
    animal->Transform().SetRotation(engine::Quat(glm::radians(engine::Vec3{0, 40, 0})));
    animal->WayPoints = {above};
    animal->NodeRadiusCheckDistance = 0.1f;
    const engine::Quat before = animal->Transform().Rotation();
    t.Activate(animal);
    t.Frames(10);
    const engine::Quat after = animal->Transform().Rotation();
    EXPECT_FALSE(std::isnan(after.w));
    // The dot product of two unit quaternions is 1 when they are the same rotation, so the 40
    // degree turn must have survived the ten frames.
    EXPECT_NEAR(glm::dot(before, after), 1.0f, 1e-4f);
    EXPECT_EQ(animal->motion, game::AnimalMovement::Motion::Waypoint);

    // Made without waypoints or any other goal, so it has nowhere to go and must settle on Idle.
    auto* idle = t.Make<game::AnimalMovement>("Idle");
    t.Activate(idle);
    EXPECT_EQ(idle->motion, game::AnimalMovement::Motion::Idle);
}

TEST(Interactables, InteractStepFailsWhenTheClickReachesNoHandler) {
    Rig t;
    // Added before the scene starts, because the interact step reaches the player's interaction as
    // a click through the input system.
    t.Rt().AddSubsystem(std::make_unique<engine::InputSystem>());
    ASSERT_TRUE(t.StartGamePlay(1, 2));
    t.Frames(2);
    auto* pm = t.Player().GetComponent<game::PlayerManager>();
    ASSERT_TRUE(pm && pm->mainCam);
    // A door with no door handler, right in front of the camera.
    const engine::Transform& cam = pm->mainCam->Transform();
    engine::SceneObject* fake = t.Rt().GetWorld().CreateObject("FakeDoor");
    fake->SetTag("Door");
    fake->SetLayer(6);
    // The forward vector is normalised first, so the door stands exactly 1.5 units along the line
    // of sight.
    fake->Transform().SetPosition(cam.Position() + glm::normalize(cam.Forward()) * 1.5f);
    fake->AddComponent<engine::BoxCollider>();
    t.Frames(2);
    // Makes sure the player is aiming at the door. Without this, the failure expected below could
    // just as well come from a click that hit nothing.
    ASSERT_EQ(pm->itemtag, game::PlayerManager::CurrentTag::Door);
    // Plays a script with one interact step, running a frame after each update until the runner is
    // done, and returns the number of failed steps. Each call has its own runner, so the failure
    // of the first play is not counted in the second.
    auto play = [&] {
        engine::ScriptRunner runner;
        game::RegisterPlayerScriptSteps(runner);
        std::string err;
        EXPECT_TRUE(runner.Parse(R"({"steps": [{"interact": true}]})", &err)) << err;
        while (runner.Update()) t.Frames(1);
        return runner.Failures();
    };
    EXPECT_EQ(play(), 1);
    auto* door = fake->AddComponent<game::DoorInteraction>();
    // Unlocked, so the click opens the door without a key. The same script on the same object now
    // passes, which shows that the handler was what it lacked.
    door->isLocked = false;
    EXPECT_EQ(play(), 0);
    EXPECT_TRUE(door->isOpen);
}

}  // namespace

// The interaction ray, the dispatch of Interact to the handlers found on the remembered object, and
// the level-trigger and end-point volumes.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Event.h"
#include "engine/core/Time.h"
#include "game/episode/LevelTriggerHandler.h"
#include "game/episode/PeerComponents.h"
#include "game/player/PlayerTestWorld.h"
#include "game/state/SaveData.h"
#include "game/state/SoundManager.h"

namespace playertest {
namespace {

using Tag = game::PlayerManager::CurrentTag;

// Stand-ins for the handlers of later subsystems and the advertising manager: they count calls by
// their registered type name.
std::map<std::string, int>& Calls() {
    // The map lives as long as the test program, so counts would carry over between tests if SetUp
    // did not clear them. Reading a name with operator[] adds a zero entry, so Calls().empty() can
    // hold only while no name has been looked up.
    static std::map<std::string, int> calls;
    return calls;
}
// N serves to make a separate class for every handler, so the registry can create them apart
// although they share one body. The two static functions get their bodies from the NN_FAKE
// specialisations.
template <int N>
class FakeHandler : public engine::Component {
public:
    static const char* Name();
    void Call() { ++Calls()[Name()]; }
    static void Describe(engine::Describer<FakeHandler>& d) {
        // Publishes Call under the method name given to NN_FAKE, so a caller that goes by names
        // reaches the counter without knowing this class.
        d.Method(Method(), &FakeHandler::Call);
    }
    static const char* Method();
};
// A further fake takes the next number here and also needs a longer sequence in
// InteractionTest::SetUp: the numbers 0 to 11 match its length of 12. Two fakes may share a method
// name, as the door and the chest do with "OpenDoor", because calls are counted by type name.
#define NN_FAKE(N, TYPE, METHOD)                           \
    template <>                                            \
    const char* FakeHandler<N>::Name() { return TYPE; }    \
    template <>                                            \
    const char* FakeHandler<N>::Method() { return METHOD; }
NN_FAKE(0, "KeyHandler", "GrabKey")
NN_FAKE(1, "WeaponUnlockHandler", "PickWeapon")
NN_FAKE(2, "DoorInteraction", "OpenDoor")
NN_FAKE(3, "AmmoHandler", "GetAmmos")
NN_FAKE(4, "ChestHandler", "OpenDoor")
NN_FAKE(5, "MedicBoxHandler", "GetMedic")
NN_FAKE(6, "JournalHandler", "GetJournal")
NN_FAKE(7, "GrabFuse", "Grab")
NN_FAKE(8, "FuseBoxHandler", "InsertFuse")
NN_FAKE(9, "LeverHandler", "InteractLever")
NN_FAKE(10, "DiamondHandler", "GetDiamonds")
NN_FAKE(11, "MonetizationManager", "ShowTrevixInterstitialMediation")

template <int... N>
void RegisterFakes(std::integer_sequence<int, N...>) {
    (engine::TypeRegistry::Instance().Register<FakeHandler<N>>(FakeHandler<N>::Name()), ...);
}
// Adds the fake handler of that registered name to the object.
void AddHandler(engine::SceneObject& o, const std::string& type) {
    const engine::ComponentType* t = engine::TypeRegistry::Instance().Find(type);
    // ASSERT_NE returns from this helper alone; after an unknown name the calling test goes on
    // with no handler added.
    ASSERT_NE(t, nullptr) << type;
    o.AddComponent(t->create());
}

struct Kind {
    const char* objectTag;
    Tag tag;
    const char* handler;  // "" for none
    const char* logged;
};
// The rows must stay in the order of CurrentObjects(), because
// EachTagSelectsItsKindAndOnlyItsObject compares row i with entry i of that list. The object's tag
// and the logged word can differ: "Medi" selects MedicBox and logs "MedicBox".
const Kind kKinds[] = {
    {"Door", Tag::Door, "DoorInteraction", "Door"},
    {"Key", Tag::Key, "KeyHandler", "Key"},
    {"Ammo", Tag::ammos, "AmmoHandler", "ammos"},
    {"Chest", Tag::chest, "ChestHandler", "chest"},
    {"Weapon", Tag::Weapon, "WeaponUnlockHandler", "Weapon"},
    {"Medi", Tag::MedicBox, "MedicBoxHandler", "MedicBox"},
    {"Journal", Tag::Journal, "JournalHandler", "Journal"},
    {"Fuse", Tag::Fuse, "GrabFuse", "Fuse"},
    {"FuseBox", Tag::FuseBox, "FuseBoxHandler", "FuseBox"},
    {"Lever", Tag::Lever, "LeverHandler", "Lever"},
    {"Shop", Tag::shop, "", "shop"},
    {"Diamond", Tag::Diamond, "DiamondHandler", "Diamond"},
    {"Cat", Tag::Cat, "", "Cat"},
};

class InteractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFakes(std::make_integer_sequence<int, 12>{});
        Calls().clear();
        w.BuildPlayer();
        w.Frames(3);
        // Read after three frames, so boxes are placed from where the camera is once the player's
        // components have run. It is not updated later: a test that moves the player cannot go on
        // using Ahead().
        camera = w.fps->m_Camera->Transform().Position();
    }
    // The thirteen current-object fields, by kind.
    std::vector<engine::SceneObject*> CurrentObjects() {
        game::PlayerManager& p = *w.pm.Get();
        return {p.CurrentDoor.Get(),    p.CurrentKey.Get(),     p.CurrentAmmoPack.Get(),  p.CurrentChest.Get(),
                p.CurrentWeapon.Get(),  p.CurrentMedicBox.Get(), p.CurrentJournal.Get(), p.CurrentFuse.Get(),
                p.CurrentFuseBox.Get(), p.CurrentLever.Get(),    p.CurrentShop.Get(),    p.CurrentDiamondBox.Get(),
                p.CurrentCat.Get()};
    }
    int NonEmpty() {
        int n = 0;
        for (auto* o : CurrentObjects()) n += o != nullptr;
        return n;
    }
    // A 1-unit box tagged `tag` whose near face is `distance` ahead of the camera.
    engine::SceneObject* Ahead(const std::string& tag, float distance) {
        // Box() takes the centre of the box, so half its depth is added: for a distance of 1.0 the
        // centre lies 1.5 ahead and the near face 1.0.
        return w.Box(tag + "Box", tag, camera + Vec3(0, 0, distance + 0.5f));
    }
    PlayerTestWorld w;
    Vec3 camera;
};

TEST_F(InteractionTest, NothingWithinRangeHidesTheButtonAndClearsTheTag) {
    // The distances 2.6 and 2.4 close in on the ray's reach from both sides, so a change of reach
    // past either value fails here.
    engine::SceneObject* door = Ahead("Door", 2.6f);
    w.Frames(2);
    EXPECT_FALSE(w.ButtonShown());
    EXPECT_EQ(w.pm->itemtag, Tag::None);
    EXPECT_EQ(NonEmpty(), 0);

    door->Transform().SetPosition(camera + Vec3(0, 0, 2.4f + 0.5f));
    w.Frames(2);
    EXPECT_TRUE(w.ButtonShown());
    EXPECT_EQ(w.pm->itemtag, Tag::Door);
    EXPECT_EQ(w.pm->CurrentDoor.Get(), door);

    // Moving the same door back out checks that a tag and object already remembered are dropped,
    // which the first step could not show because nothing had been set yet.
    door->Transform().SetPosition(camera + Vec3(0, 0, 2.6f + 0.5f));
    w.Frames(2);
    EXPECT_FALSE(w.ButtonShown());
    EXPECT_EQ(w.pm->itemtag, Tag::None);
    EXPECT_EQ(NonEmpty(), 0);
}

TEST_F(InteractionTest, EachTagSelectsItsKindAndOnlyItsObject) {
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        const Kind& k = kKinds[i];
        SCOPED_TRACE(k.objectTag);
        engine::SceneObject* o = Ahead(k.objectTag, 1.0f);
        w.Frames(2);
        EXPECT_EQ(w.pm->itemtag, k.tag);
        EXPECT_TRUE(w.ButtonShown());
        // A count of one also proves that the object of the previous round is no longer held in
        // its own field.
        EXPECT_EQ(NonEmpty(), 1);
        EXPECT_EQ(CurrentObjects()[i], o);
        // Without this the old box would still stand at the same place and compete with the next
        // one for the ray. The frames after it let the removal take effect.
        w.Rt().GetWorld().Destroy(o);
        w.Frames(2);
    }
}

TEST_F(InteractionTest, InteractHandsTheObjectToItsHandlerAndHidesTheButton) {
    for (const Kind& k : kKinds) {
        // Shop and Cat have no handler to count; the cat has a test of its own.
        if (!*k.handler) continue;
        SCOPED_TRACE(k.objectTag);
        engine::SceneObject* o = Ahead(k.objectTag, 1.0f);
        AddHandler(*o, k.handler);
        w.Frames(2);
        ASSERT_TRUE(w.ButtonShown());
        // The search starts at this position, so a line logged in an earlier round cannot satisfy
        // the check below.
        const size_t mark = w.log.Lines().size();
        w.pm->Interact();
        // The counts are not cleared between rounds; one is still right because no handler name
        // occurs twice in kKinds.
        EXPECT_EQ(Calls()[k.handler], 1);
        EXPECT_FALSE(w.ButtonShown());
        EXPECT_TRUE(w.log.Contains(k.logged, mark));
        w.Rt().GetWorld().Destroy(o);
        w.Frames(2);
    }
}

TEST_F(InteractionTest, AnObjectWithoutItsHandlerComponentDoesNothing) {
    engine::SceneObject* key = Ahead("Key", 1.0f);  // no KeyHandler on it
    w.Frames(2);
    w.pm->Interact();
    // With no handler to take the call, Interact leaves the button up, unlike the successful case,
    // where it is hidden at once.
    EXPECT_TRUE(w.ButtonShown());
    EXPECT_TRUE(key->ActiveSelf());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(InteractionTest, UntaggedWallAfterADoorKeepsTheButtonButInteractDoesNothing) {
    engine::SceneObject* door = Ahead("Door", 1.0f);
    AddHandler(*door, "DoorInteraction");
    w.Frames(2);
    ASSERT_EQ(w.pm->itemtag, Tag::Door);
    ASSERT_TRUE(w.ButtonShown());

    // The door leaves the ray's path and an untagged box takes its place within reach. The ray
    // still hits something, so this is not the same as hitting nothing, which would clear the tag.
    door->Transform().SetPosition({50, 0, 50});
    Ahead("Untagged", 1.2f);
    w.Frames(2);
    EXPECT_TRUE(w.ButtonShown());
    // The tag and the object fields part ways here: the tag still says Door while no object is
    // held. Interact therefore takes the door's branch and logs "Door", but finds nothing to call.
    EXPECT_EQ(w.pm->itemtag, Tag::Door);
    EXPECT_EQ(NonEmpty(), 0);

    w.pm->Interact();
    EXPECT_TRUE(w.log.Contains("Door"));
    EXPECT_EQ(Calls()["DoorInteraction"], 0);
    EXPECT_TRUE(w.ButtonShown());
}

TEST_F(InteractionTest, TheCatEndsTheEpisodeExactlyLikeTheEndPoint) {
    int completed = 0;
    // The subscription lasts as long as this variable, so it counts both endings, the cat's and
    // the end point's.
    engine::Subscription<> sub(game::UImanager::EpisodeCompleteEvent(), [&] { ++completed; });

    engine::SceneObject* cat = Ahead("Cat", 1.0f);
    w.Frames(2);
    w.pm->Interact();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(w.ButtonShown());
    // The cat's near face is 1 unit ahead, in the way of the walk to the end point, whose near
    // face is 2.5 units ahead (centre 3, depth 1).
    w.Rt().GetWorld().Destroy(cat);

    // The end point: walked into for real, a trigger volume on the way.
    w.Box("EndPoint", "EndPoint", w.Pos() + Vec3(0, 0, 3), Vec3(6, 4, 1), true);
    engine::Input::SetScriptedAxis("Vertical", 1, 1.5f);
    w.Seconds(1.5);
    EXPECT_EQ(completed, 2);
}

// Level triggers: the player walks into "LT" volumes (delivered as the physics layer does).
class LevelTriggerTest : public InteractionTest {
protected:
    void SetUp() override {
        InteractionTest::SetUp();
        // The volume is far from the player, who stands near the origin, so it is entered when
        // Pass() says so and not by accident.
        trigger = w.Box("LT", "LT", {30, 2, 30}, Vec3(2), true);
        w.Gm().EpisodeSelected = 0;
        // Taken last, so Saved() ignores any save logged while the world was being set up.
        mark = w.log.Lines().size();
    }
    // Calls the player's trigger callback directly, with no walking and no physics step, so its
    // results can be checked without running a frame.
    void Pass() { w.pm->OnTriggerEnter(*trigger->GetComponent<engine::Collider>()); }
    bool Saved() { return w.log.ContainsPrefix("Game Saved Data", mark); }
    bool EffectsPlaying() {
        auto* s = game::SoundManager::Instance();
        return s && s->_FGAudioSource && s->_FGAudioSource->IsPlaying();
    }
    engine::SceneObject* trigger = nullptr;
    size_t mark = 0;
};

TEST_F(LevelTriggerTest, BelowTheLastLevelAdvancesSavesAndPlaysTheCheckpoint) {
    game::Episodesstats& s = w.Data().ES[0];
    // With 0 of 3 levels completed there is room to advance: the selection and the completed count
    // both go from 0 to 1, and the record is saved.
    s.totallevels = 3;
    s.levelsCompleted = 0;
    w.Gm().LevelSelected = 0;
    ASSERT_FALSE(Saved());
    Pass();
    EXPECT_TRUE(w.log.Contains("Auto saving"));
    EXPECT_EQ(w.Gm().LevelSelected, 1);
    EXPECT_EQ(s.levelsCompleted, 1);
    EXPECT_TRUE(Saved());
    EXPECT_TRUE(EffectsPlaying());
}

TEST_F(LevelTriggerTest, AtTheLastLevelStillAdvancesTheSelectionButDoesNotSave) {
    game::Episodesstats& s = w.Data().ES[0];
    s.totallevels = 2;
    // Completed equals total, so the count stays at 2 and nothing is saved, while the selection
    // still goes from 2 to 3. The cinematic flag is set to show that it has no effect on this
    // path.
    s.levelsCompleted = 2;
    w.Gm().LevelSelected = 2;
    trigger->AddComponent<game::LevelTriggerHandler>()->HasCinematics = true;
    Pass();
    EXPECT_EQ(w.Gm().LevelSelected, 3);
    EXPECT_EQ(s.levelsCompleted, 2);
    EXPECT_FALSE(Saved());
    EXPECT_TRUE(w.player->ActiveSelf());  // no cinematic
    EXPECT_TRUE(EffectsPlaying());
    EXPECT_FALSE(w.log.Contains("Attemting to show ad"));  // 3 is odd
}

TEST_F(LevelTriggerTest, TheInterstitialIsAskedForOnlyWhenTheSelectionBecomesEven) {
    // The run's real advertising manager steps aside for the counting stand-in.
    while (engine::Component* real = game::PeerComponents::Find("MonetizationManager")) real->Object().SetActive(false);
    engine::SceneObject* ads = w.Rt().GetWorld().CreateObject("Ads");
    AddHandler(*ads, "MonetizationManager");
    // With completed equal to total, a pass changes the selection but not the completed count, so
    // the cases do not affect each other.
    w.Data().ES[0].totallevels = 1;
    w.Data().ES[0].levelsCompleted = 1;
    struct Case {
        int before;
        bool ads;
        int attempts;
    };
    // What counts is the value after the pass: 1 becomes 2 and asks for an ad, 2 becomes 3 and
    // does not. 5 becomes 6, which is even, but GamePlayAd is off.
    for (const Case c : {Case{0, true, 0}, Case{1, true, 1}, Case{2, true, 0}, Case{3, true, 1}, Case{5, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << "LevelSelected " << c.before << (c.ads ? "" : ", ads off"));
        Calls().clear();
        w.Data().GamePlayAd = c.ads;
        w.Gm().LevelSelected = c.before;
        // Half speed is a marker value: an attempt sets the scale to 1, and a pass without one
        // must leave 0.5 untouched.
        engine::Time::SetTimeScale(0.5f);
        const size_t mark = w.log.Lines().size();
        Pass();
        EXPECT_EQ(w.log.Count("Attemting to show ad", mark), static_cast<size_t>(c.attempts));
        EXPECT_EQ(Calls()["MonetizationManager"], c.attempts);
        EXPECT_EQ(engine::Time::TimeScale(), c.attempts ? 1.0f : 0.5f);
    }
    // The scale is set through a static call, not held by the fixture, so it is put back here.
    engine::Time::SetTimeScale(1.0f);
}

// The enemy-direction marker of a higher subsystem, as content would carry it on a trigger.
class FakeEnemyDirection : public engine::Component {
public:
    bool ObjectClose = false;
    engine::Ref<engine::SceneObject> WayPoint;
    static void Describe(engine::Describer<FakeEnemyDirection>& d) {
        // The fields are published by name so that code which knows just the registered type name
        // can set them. These names and "EnemyDirection" have to match what the player's trigger
        // code looks up.
        d.Field("ObjectClose", &FakeEnemyDirection::ObjectClose);
        d.Field("WayPoint", &FakeEnemyDirection::WayPoint);
    }
};

TEST_F(LevelTriggerTest, ACinematicTriggerHidesThePlayerAndAMarkerIsClosed) {
    engine::TypeRegistry::Instance().Register<FakeEnemyDirection>("EnemyDirection");
    game::Episodesstats& s = w.Data().ES[0];
    s.totallevels = 3;
    // With 1 of 3 completed the pass takes the advancing path, which is where the cinematic flag
    // counts. The ad line expected at the end also relies on GamePlayAd being on in the loaded
    // record, as this test does not set it.
    s.levelsCompleted = 1;
    w.Gm().LevelSelected = 1;
    trigger->AddComponent<game::LevelTriggerHandler>()->HasCinematics = true;
    auto* marker = trigger->AddComponent<FakeEnemyDirection>();
    engine::SceneObject* wp = w.Rt().GetWorld().CreateObject("WayPointMarker");
    marker->WayPoint = wp;
    Pass();
    EXPECT_EQ(s.levelsCompleted, 2);
    EXPECT_FALSE(w.player->ActiveSelf());
    EXPECT_TRUE(marker->ObjectClose);
    EXPECT_FALSE(wp->ActiveSelf());
    EXPECT_TRUE(w.log.Contains("Attemting to show ad"));  // LevelSelected became 2
}

TEST_F(LevelTriggerTest, ASelectedEpisodeOutsideTheRecordIsOneContentError) {
    w.Gm().EpisodeSelected = 42;
    w.Gm().LevelSelected = 0;
    // Setup may already have logged errors, so the check is for exactly one more than before.
    const size_t errors = w.log.CountSeverity(engine::Severity::Error);
    Pass();
    EXPECT_EQ(w.log.CountSeverity(engine::Severity::Error), errors + 1);
    EXPECT_EQ(w.Gm().LevelSelected, 1);
    EXPECT_FALSE(Saved());
}

}  // namespace
}  // namespace playertest

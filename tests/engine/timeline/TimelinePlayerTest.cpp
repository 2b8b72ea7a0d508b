/*
 * Steps a TimelinePlayer through a real Runtime at 1/60 s per frame and checks which objects it
 * switches, which bound calls it makes and at what player time. The fixture builds an inactive
 * Cinematic object that carries the player, a Car beneath it for tracks to switch, and an Audience
 * that writes down each bound call. Tests fill in tracks and signals first and activate Cinematic
 * afterwards, because activation starts playback with whatever is set by then. Results come back
 * through the Audience's journal, the objects' active flags, the count of Stopped events and the
 * captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/timeline/TimelinePlayer.h"
#include "engine/timeline/TimelineSystem.h"
#include "engine/timeline/TimelineTypes.h"

using namespace engine;

namespace {

// Records the bound calls it receives with the time of the player that sent them.
class Audience : public Component {
public:
    // Filled in by the fixture once the player exists; while it is empty, Note records -1 as the
    // time.
    Ref<TimelinePlayer> player;
    std::vector<std::pair<std::string, double>> heard;
    void Ring() { Note("ring"); }
    void Say(const std::string& s) { Note(s); }
    // Notes the call before stopping, because Stop puts the player's time back to 0 and the
    // journal would lose the moment of the call.
    void StopPlayer() {
        Note("stop");
        if (auto* p = player.Get()) p->Stop();
    }
    void Note(const std::string& s) { heard.emplace_back(s, player ? player->Time() : -1.0); }
    // Bindings find methods by these strings. Note is not described, so it stays a plain C++
    // helper.
    static void Describe(Describer<Audience>& d) {
        d.Method("Ring", &Audience::Ring);
        d.Method("Say", &Audience::Say);
        d.Method("StopPlayer", &Audience::StopPlayer);
    }
};

class Timeline_ : public ::testing::Test {
protected:
    // Runs once, before the first test's SetUp, so the types are registered by the time a fixture
    // adds components or a binding looks up a method by name.
    static void SetUpTestSuite() {
        RegisterTimelineTypes();
        TypeRegistry::Instance().Register<Audience>("TimelineTestAudience");
    }
    void SetUp() override {
        runtime.AddSubsystem(
            std::make_unique<TimelineSystem>(TimelineSystemDef{"tests/engine/timeline/fixtures"}));
        World& w = runtime.GetWorld();
        audienceObject = w.CreateObject("Audience");
        audience = audienceObject->AddComponent<Audience>();
        cinematic = w.CreateObject("Cinematic");
        // Must come before the player is added and configured: an active object would start
        // playback with no tracks.
        cinematic->SetActive(false);  // plays when activated
        car = w.CreateObject("Car", cinematic);
        // Car starts switched off itself, so when ActiveSelf turns true it is a track that did it
        // and not the parent's activation.
        car->SetActive(false);
        player = cinematic->AddComponent<TimelinePlayer>();
        // The two components refer to each other's objects, so this link has to wait until both
        // exist.
        audience->player = Ref<TimelinePlayer>(player);
        player->Stopped.Add([this] { ++stopped; });
    }
    // Targets the Audience object by direct reference, where the asset tests name their targets by
    // path. The default argument suits methods without parameters, such as Ring.
    Binding Call(const char* method, MethodArg arg = {}) {
        return Binding{Ref<SceneObject>(audienceObject), "", method, std::move(arg), ""};
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(1.0f / 60.0f);
    }
    int Heard(const std::string& what) const {
        int n = 0;
        for (const auto& [s, t] : audience->heard) n += s == what;
        return n;
    }
    // Gives the time of the first matching call, or -1 if there was none, which fails the
    // lower-bound checks of the tests.
    double HeardAt(const std::string& what) const {
        for (const auto& [s, t] : audience->heard)
            if (s == what) return t;
        return -1.0;
    }

    // Declared before runtime, so it is constructed first and destroyed last and can capture what
    // the runtime logs at either end.
    CaptureSink log;
    Runtime runtime;
    SceneObject* audienceObject = nullptr;
    Audience* audience = nullptr;
    SceneObject* cinematic = nullptr;
    SceneObject* car = nullptr;
    TimelinePlayer* player = nullptr;
    int stopped = 0;
};

// The largest delay the tests accept: a key takes effect on the first frame at or after its time,
// so a key at 0.5 s may show at up to 0.5 + 1/60 s.
constexpr double kFrame = 1.0 / 60.0;

TEST_F(Timeline_, TwoSecondTimelineActivatesAndSignalsAtItsKeysThenStops) {
    player->duration = 2.0f;
    player->activationTracks.push_back({Ref<SceneObject>(car), "", {{0.5f, 1.5f}}, PostPlayback::LeaveAsIs});
    player->signals.push_back({1.0f, Call("Ring"), ""});
    // Added after the signal at 1.0 s on purpose: signals need not be listed in time order.
    player->signals.push_back({0.0f, Call("Say", std::string("start")), ""});
    Frames(2);
    EXPECT_FALSE(player->IsPlaying());  // its object is inactive
    cinematic->SetActive(true);
    EXPECT_TRUE(player->IsPlaying());
    double activeFrom = -1, activeTo = -1;
    // Two seconds take about 120 frames; the cap of 150 makes a player that never stops fail the
    // checks instead of hanging the test.
    for (int i = 0; i < 150 && player->IsPlaying(); ++i) {
        Frames(1);
        const double t = player->Time();
        // Each time is latched once. The end counts only after a start was seen, since Car is also
        // inactive before 0.5 s.
        if (car->ActiveSelf() && activeFrom < 0) activeFrom = t;
        if (!car->ActiveSelf() && activeFrom >= 0 && activeTo < 0) activeTo = t;
    }
    EXPECT_GE(activeFrom, 0.5);
    EXPECT_LT(activeFrom, 0.5 + kFrame + 1e-6);
    EXPECT_GE(activeTo, 1.5);
    EXPECT_LT(activeTo, 1.5 + kFrame + 1e-6);
    EXPECT_EQ(Heard("start"), 1);
    // An exact zero: the signal at time 0 is sent before the time has moved.
    EXPECT_DOUBLE_EQ(HeardAt("start"), 0.0);
    EXPECT_EQ(Heard("ring"), 1);
    EXPECT_GE(HeardAt("ring"), 1.0);
    EXPECT_LT(HeardAt("ring"), 1.0 + kFrame + 1e-6);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(stopped, 1);
    // Running out leaves the time at the duration, unlike Stop or deactivation, which reset it to
    // 0.
    EXPECT_DOUBLE_EQ(player->Time(), 2.0);
    Frames(30);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(Heard("ring"), 1);
}

TEST_F(Timeline_, DeactivatingItsObjectStopsItAndActivatingPlaysItAgain) {
    player->duration = 2.0f;
    player->signals.push_back({0.0f, Call("Say", std::string("start")), ""});
    player->signals.push_back({1.0f, Call("Ring"), ""});
    cinematic->SetActive(true);
    // About 0.48 s, so playback is cut off before the signal at 1.0 s.
    Frames(30);
    cinematic->SetActive(false);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(stopped, 1);
    EXPECT_DOUBLE_EQ(player->Time(), 0.0);
    // Long enough to pass 1.0 s if the player were still running.
    Frames(60);
    EXPECT_EQ(Heard("ring"), 0);
    cinematic->SetActive(true);
    Frames(1);
    // Playback began again from 0 and not from where it was cut off, so the signal at time 0 is
    // heard a second time.
    EXPECT_EQ(Heard("start"), 2);
    // playOnEnable off: activation does not start it.
    cinematic->SetActive(false);
    player->playOnEnable = false;
    cinematic->SetActive(true);
    EXPECT_FALSE(player->IsPlaying());
    // The flag governs only the automatic start; an explicit Play still works.
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(Timeline_, AssetTracksCutCamerasKeyTransformsAndRevertAtTheEnd) {
    World& w = runtime.GetWorld();
    SceneObject* props = w.CreateObject("Props", cinematic);
    // A second object named Car, one level deeper than the fixture's; the checks below watch this
    // one.
    SceneObject* propCar = w.CreateObject("Car", props);
    propCar->SetActive(false);
    SceneObject* rig = w.CreateObject("Rig", cinematic);
    SceneObject* camA = w.CreateObject("CamA");  // found from the scene root
    SceneObject* camB = w.CreateObject("CamB");
    ASSERT_TRUE(player->LoadTimeline("intro"));
    EXPECT_FLOAT_EQ(player->Duration(), 2.0f);
    cinematic->SetActive(true);
    EXPECT_TRUE(camA->ActiveSelf());  // the opening frame applies at once
    EXPECT_FALSE(camB->ActiveSelf());
    // The first frame after activation shows time 0, so 30 frames make 29 steps: 29/60 = 0.483.
    Frames(30);  // t = 0.483
    // Compared with the player's own time, so the check tests the interpolation and not the frame
    // count: at 0.483 s, x is 4.83 and the yaw 43.5 degrees.
    EXPECT_NEAR(rig->Transform().LocalPosition().x, 10.0 * player->Time(), 1e-3);
    EXPECT_NEAR(ToEulerDegrees(rig->Transform().LocalRotation()).y, 90.0 * player->Time(), 0.05);
    EXPECT_FALSE(propCar->ActiveSelf());
    Frames(31);  // t = 1.0
    EXPECT_FALSE(camA->ActiveSelf());
    EXPECT_TRUE(camB->ActiveSelf());
    EXPECT_TRUE(propCar->ActiveSelf());
    EXPECT_NEAR(rig->Transform().LocalPosition().x, 10.0f, 1e-4f);  // held after the last key
    // Brings the total to 121 frames: one at time 0 and 120 steps, which is the full 2 s.
    Frames(60);
    EXPECT_EQ(Heard("cut"), 1);
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(propCar->ActiveSelf());  // reverted to how it was when playback started
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
}

TEST_F(Timeline_, LoopFiresSignalsOncePerLoopAndHoldKeepsTheLastFrame) {
    player->duration = 0.5f;
    player->wrapMode = TimelineWrap::Loop;
    player->activationTracks.push_back({Ref<SceneObject>(car), "", {{0.0f, 0.25f}}, PostPlayback::LeaveAsIs});
    player->signals.push_back({0.0f, Call("Say", std::string("top")), ""});
    player->signals.push_back({0.4f, Call("Ring"), ""});
    cinematic->SetActive(true);
    Frames(88);  // 1.45 s: three loops began, at 0, 0.5 and 1.0
    EXPECT_EQ(Heard("top"), 3);
    // The signal is due at 0.4, 0.9 and 1.4 s of running time, and the last falls just inside the
    // 1.45 s played.
    EXPECT_EQ(Heard("ring"), 3);
    EXPECT_TRUE(player->IsPlaying());
    // Wrapping round is not a stop, so the event stays silent until Stop is called.
    EXPECT_EQ(stopped, 0);
    EXPECT_LT(player->Time(), 0.5);

    player->Stop();
    EXPECT_EQ(stopped, 1);
    player->wrapMode = TimelineWrap::Hold;
    // Only the journal is cleared; stopped keeps its 1, so the last check proves that Hold raised
    // no further event.
    audience->heard.clear();
    player->Play();
    // About four times the duration. Hold pins the time at 0.5 and still counts as playing,
    // without sending the signal again.
    Frames(120);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_DOUBLE_EQ(player->Time(), 0.5);
    EXPECT_EQ(Heard("ring"), 1);
    EXPECT_EQ(stopped, 1);
}

TEST_F(Timeline_, PauseHoldsTheTimeAndStopLeavesThePostPlaybackState) {
    player->duration = 2.0f;
    player->activationTracks.push_back({Ref<SceneObject>(car), "", {{0.0f, 2.0f}}, PostPlayback::Inactive});
    cinematic->SetActive(true);
    Frames(10);
    EXPECT_TRUE(car->ActiveSelf());
    player->Pause();
    const double t = player->Time();
    Frames(20);
    // Paused and playing exclude each other: IsPlaying is false while IsPaused is true.
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(player->IsPaused());
    EXPECT_DOUBLE_EQ(player->Time(), t);
    player->Play();
    Frames(1);
    // Resuming continues from the held time by a single step; the 20 paused frames are not caught
    // up.
    EXPECT_NEAR(player->Time(), t + kFrame, 1e-6);
    player->Stop();
    // Car was on when Stop came, so PostPlayback::Inactive also applies when playback is cut
    // short.
    EXPECT_FALSE(car->ActiveSelf());
    EXPECT_EQ(stopped, 1);
    EXPECT_DOUBLE_EQ(player->Time(), 0.0);
}

TEST_F(Timeline_, ASignalMayStopThePlayerAndDurationDefaultsToTheLastTrack) {
    player->activationTracks.push_back({Ref<SceneObject>(car), "", {{0.0f, 3.0f}}, PostPlayback::LeaveAsIs});
    player->signals.push_back({0.5f, Call("StopPlayer"), ""});
    player->signals.push_back({0.5f, Call("Ring"), ""});  // same time, after the stop: not called
    // With no duration set, the end of the last clip decides: 3.0, although the signals lie at
    // 0.5.
    EXPECT_FLOAT_EQ(player->Duration(), 3.0f);
    cinematic->SetActive(true);
    Frames(60);
    // The player must survive being stopped from inside its own signal call and drop the signals
    // still due in that frame.
    EXPECT_EQ(Heard("stop"), 1);
    EXPECT_EQ(Heard("ring"), 0);
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(Timeline_, BadTimelineContentGivesOneErrorLineAndTheRestPlays) {
    // Holds a label for failure output, the content to parse, and a part of the error line that
    // must name the file, the entry and the field.
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases{
        {"activation without target", R"({"activationTracks": [{"clips": [{"start": 0, "end": 1}]}]})",
         "bad.json: activationTracks[0], field 'target': expects an object path"},
        {"range backwards", R"({"activationTracks": [{"target": "Car", "clips": [{"start": 2, "end": 1}]}]})",
         "bad.json: activationTracks[0], clips[0]: needs 'start' and 'end'"},
        {"signal without method", R"({"signals": [{"time": 1, "call": {"target": "Audience"}}]})",
         "bad.json: signals[0], field 'call': the signal names no method"},
        {"signal at negative time",
         R"({"signals": [{"time": -1, "call": {"target": "Audience", "method": "Ring"}}]})",
         "bad.json: signals[0], field 'time'"},
        {"key with a bad position",
         R"({"transformTracks": [{"target": "Car", "keys": [{"time": 0, "position": [1, 2]}, {"time": 1}]}]})",
         "bad.json: transformTracks[0], keys[0]: 'position' and 'rotation' expect [x, y, z]"},
        {"unknown post-playback",
         R"({"activationTracks": [{"target": "Car", "clips": [], "postPlayback": "Sometimes"}]})",
         "bad.json: activationTracks[0], field 'postPlayback'"},
        {"negative duration", R"({"duration": -2})", "bad.json: field 'duration'"},
    };
    for (const Case& c : cases) {
        log.Clear();
        const auto asset = TimelineAsset::Parse(c.text, "bad", "bad.json");
        // A faulty entry still yields an asset; only text that is not JSON, tested below, yields
        // null.
        ASSERT_NE(asset, nullptr) << c.what;
        // An assertion rather than an expectation, because the next line reads the first log line.
        ASSERT_EQ(log.CountSeverity(Severity::Error), 1u) << c.what;
        EXPECT_NE(log.Lines()[0].text.find(c.message), std::string::npos)
            << c.what << ": " << log.Lines()[0].text;
    }
    log.Clear();
    EXPECT_EQ(TimelineAsset::Parse("{ nope", "bad", "bad.json"), nullptr);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);

    // A path that names no object is reported when playback starts; the other tracks play.
    log.Clear();
    player->SetTimeline(TimelineAsset::Parse(
        R"({"duration": 1, "activationTracks": [{"target": "Ghost", "clips": [{"start": 0, "end": 1}]},
                                                {"target": "Car", "clips": [{"start": 0, "end": 1}]}],
            "signals": [{"time": 0.5, "call": {"target": "Audience", "method": "Missing"}}]})",
        "ghost", "ghost.json"));
    cinematic->SetActive(true);
    // Checked before any frame has run: the unresolved Ghost track does not keep Car's track from
    // applying its opening state.
    EXPECT_TRUE(car->ActiveSelf());
    // Timeline errors do not end playback: 70 frames cover the whole second, and Stopped still
    // comes once.
    Frames(70);
    EXPECT_EQ(stopped, 1);
    ASSERT_EQ(log.CountSeverity(Severity::Error), 2u);
    EXPECT_NE(
        log.Lines()[0].text.find("TimelinePlayer on 'Cinematic' (timeline 'ghost'): asset activation track 0 "
                                 "names no object 'Ghost'"),
        std::string::npos)
        << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[1].text.find(
                  "ghost.json: signals[0] (at 0.5 s): no component of 'Audience' has a method 'Missing'"),
              std::string::npos)
        << log.Lines()[1].text;
}

// Content refers to these members by string, so renaming one breaks stored scenes even when the
// C++ still compiles.
TEST_F(Timeline_, FieldsAreReflectedForContent) {
    const ComponentType* type = TypeRegistry::Instance().Find("TimelinePlayer");
    ASSERT_NE(type, nullptr);
    for (const char* f : {"duration", "playOnEnable", "wrapMode", "timeline", "activationTracks",
                          "transformTracks", "cameraTracks", "signals"})
        EXPECT_NE(type->info->FindField(f), nullptr) << f;
    // Walks the type description down from the array to its element record and on to the call
    // field, which must be a Binding for content to describe a signal's target and method.
    const TypeDesc* signalsType = type->info->FindField("signals")->type;
    ASSERT_EQ(signalsType->kind, FieldKind::Array);
    EXPECT_EQ(signalsType->element->record()->FindField("call")->type->kind, FieldKind::Binding);
    EXPECT_NE(type->info->FindMethod("Play"), nullptr);
}

}  // namespace

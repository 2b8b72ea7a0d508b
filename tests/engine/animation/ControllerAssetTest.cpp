/*
 * Feeds controller documents written as JSON text to ControllerAsset::Parse, checks how mistakes
 * in them are reported, and runs the resulting assets on actors. WithStates wraps pieces of JSON
 * into a document, Parse turns it into an asset, MakeActor puts the asset on an actor and Frames
 * advances it. Results are read from two objects of the fixture: log for error lines, and listener
 * for the calls made by behaviours and animation events. The later tests turn to mistakes made
 * through the controller's run-time calls and to behaviours that change states or the asset from
 * inside a callback.
 */
#include "AnimationTestRig.h"

using namespace engine;
using animtest::AnimationFixture;

namespace {

using ControllerAsset_ = AnimationFixture;

// The last argument is the name that error lines start with, which is why the expected messages
// below begin with "bad.json:".
std::shared_ptr<const ControllerAsset> Parse(const std::string& text) {
    return ControllerAsset::Parse(text, "inline", "bad.json");
}

// A minimal good controller around one changed piece.
std::string WithStates(const std::string& clips, const std::string& states,
                       const std::string& transitions = "[]", const std::string& parameters = "[]") {
    // The arguments are pasted in as raw JSON, so each must be a complete value, brackets
    // included. The document has no "layers" member; its states end up in a layer that messages
    // call 'Base'.
    return R"({"parameters": )" + parameters + R"(, "clips": )" + clips + R"(, "states": )" + states +
           R"(, "transitions": )" + transitions + "}";
}
// One key on one bone, no loop and no events: enough for a valid clip that adds no error of its
// own.
const std::string kClip =
    R"({"Pose": {"length": 1, "keys": {"Hips": [{"time": 0, "position": [0, 1, 0]}]}}})";

TEST_F(ControllerAsset_, BadContentGivesOneErrorLineNamingFilePlaceAndFieldAndTheRestLoads) {
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // part of the one error line
    };
    // Each text holds exactly one mistake and still declares a state A. The loop below relies on
    // both: it expects one error line and a controller that runs in A.
    const std::vector<Case> cases{
        {"clip without keys",
         WithStates(R"({"Empty": {"length": 1}})", R"([{"name": "A", "clip": "Empty"}])"),
         "bad.json: clip 'Empty', field 'keys': the clip has no keys"},
        {"event naming no method",
         WithStates(R"({"Pose": {"length": 1, "keys": {"Hips": [{"time": 0, "position": [0, 1, 0]}]},
                        "events": [{"time": 0.5}]}})",
                    R"([{"name": "A", "clip": "Pose"}])"),
         "bad.json: clip 'Pose', events[0], field 'method': the event names no method"},
        {"event outside the clip",
         WithStates(R"({"Pose": {"length": 1, "keys": {"Hips": [{"time": 0, "position": [0, 1, 0]}]},
                        "events": [{"time": 3, "method": "Note"}]}})",
                    R"([{"name": "A", "clip": "Pose"}])"),
         "bad.json: clip 'Pose', events[0], field 'time'"},
        {"transition to a missing state",
         WithStates(kClip, R"([{"name": "A", "clip": "Pose"}])",
                    R"([{"from": "A", "to": "Nowhere", "exitTime": 1}])"),
         "bad.json: layer 'Base', transitions[0], field 'to': no state 'Nowhere'"},
        {"transition from a missing state",
         WithStates(kClip, R"([{"name": "A", "clip": "Pose"}])",
                    R"([{"from": "Zed", "to": "A", "exitTime": 1}])"),
         "bad.json: layer 'Base', transitions[0], field 'from': no state 'Zed'"},
        {"exit to a missing state", WithStates(kClip, R"([{"name": "A", "clip": "Pose", "exit": "Idel"}])"),
         "bad.json: layer 'Base', state 'A', field 'exit': no state 'Idel'"},
        {"state with an unknown clip", WithStates(kClip, R"([{"name": "A", "clip": "Poze"}])"),
         "bad.json: layer 'Base', state 'A', field 'clip': no clip \"Poze\""},
        {"unknown behaviour", WithStates(kClip, R"([{"name": "A", "clip": "Pose", "behaviours": ["Nope"]}])"),
         "bad.json: layer 'Base', state 'A', behaviours[0]: 'Nope' is not a registered state behaviour"},
        {"behaviour field unknown", WithStates(kClip, R"([{"name": "A", "clip": "Pose",
                               "behaviours": [{"type": "JournalBehaviour", "fields": {"labl": "x"}}]}])"),
         "field 'labl'"},
        {"behaviour field of the wrong type", WithStates(kClip, R"([{"name": "A", "clip": "Pose",
                               "behaviours": [{"type": "JournalBehaviour", "fields": {"label": 3}}]}])"),
         "field 'label': expects a string"},
        {"condition on an unknown parameter",
         WithStates(kClip, R"([{"name": "A", "clip": "Pose"}, {"name": "B", "clip": "Pose"}])",
                    R"([{"from": "A", "to": "B", "conditions": [{"parameter": "Jump"}]}])"),
         "bad.json: layer 'Base', transitions[0], conditions[0], field 'parameter': no parameter 'Jump'"},
        {"condition mode that does not fit",
         WithStates(
             kClip, R"([{"name": "A", "clip": "Pose"}, {"name": "B", "clip": "Pose"}])",
             R"([{"from": "A", "to": "B", "conditions": [{"parameter": "Run", "mode": "greater", "value": 1}]}])",
             R"([{"name": "Run", "type": "bool"}])"),
         "field 'mode': 'greater' does not apply to parameter 'Run'"},
        {"transition that would fire every frame",
         WithStates(kClip, R"([{"name": "A", "clip": "Pose"}, {"name": "B", "clip": "Pose"}])",
                    R"([{"from": "A", "to": "B"}])"),
         "transitions[0]: has neither conditions nor an exit time"},
        {"key without a time",
         WithStates(
             R"({"Pose": {"length": 1, "keys": {"Hips": [{"time": 0, "position": [0, 1, 0]}, {"position": [1, 1, 0]}]}}})",
             R"([{"name": "A", "clip": "Pose"}])"),
         "bad.json: clip 'Pose', bone 'Hips', key 1: needs a 'time'"},
        {"NaN-free numbers only",
         WithStates(R"({"Pose": {"length": 1, "keys": {"Hips": [{"time": 0, "position": [0, "up", 0]}]}}})",
                    R"([{"name": "A", "clip": "Pose"}])"),
         "key 0, field 'position'"},
        {"blend over a bool",
         WithStates(
             kClip,
             R"([{"name": "A", "blend": {"parameter": "Run", "motions": [{"threshold": 0, "clip": "Pose"}]}}])",
             "[]", R"([{"name": "Run", "type": "bool"}])"),
         "state 'A', field 'blend', 'parameter': must name a float parameter"},
        {"duplicate state",
         WithStates(kClip, R"([{"name": "A", "clip": "Pose"}, {"name": "A", "clip": "Pose"}])"),
         "state 'A': is declared twice"},
    };
    for (const Case& c : cases) {
        // The log is shared by all cases, so without this the counts would add up from one case to
        // the next.
        log.Clear();
        const auto asset = Parse(c.text);
        ASSERT_NE(asset, nullptr) << c.what;
        // The two counts work together: one error in total, and one error containing the expected
        // text, so the expected line is the only one. A mistake that set off a second, follow-up
        // error would fail here.
        EXPECT_EQ(log.CountSeverity(Severity::Error), 1u) << c.what;
        EXPECT_EQ(ErrorsContaining(c.message), 1u)
            << c.what << ": " << (log.Lines().empty() ? "" : log.Lines()[0].text);
        EXPECT_FALSE(asset->Layers().empty()) << c.what;
        // A controller built on it still runs.
        AnimationController* ctl = MakeActor(asset);
        // Being in A after three frames shows that the faulty piece was dropped and not half
        // applied. In the case without conditions or exit time, for example, a transition that had
        // been kept would have moved the controller on to B.
        Frames(3);
        EXPECT_TRUE(ctl->GetCurrentStateInfo().IsName("A")) << c.what;
    }
}

TEST_F(ControllerAsset_, UnreadableDocumentsGiveNoAsset) {
    // Three kinds of failure: text that is not JSON, JSON whose root is an array, and an object
    // whose members have the wrong types.
    for (const char* text :
         {"{ not json", "[1, 2]", R"({"clips": {"A": {"keys": {"Hips": 5}}}, "layers": 7})"}) {
        log.Clear();
        const auto asset = Parse(text);
        EXPECT_GE(log.CountSeverity(Severity::Error), 1u) << text;
        // Two outcomes are accepted, no asset at all or an asset without layers. What must not
        // come back is an asset that has something to play.
        if (asset) {
            EXPECT_TRUE(asset->Layers().empty()) << text;
        }
        // The first line has to name the document, so that whoever reads the log from the top
        // knows which one to open.
        EXPECT_NE(log.Lines().front().text.find("bad.json"), std::string::npos) << text;
    }
}

TEST_F(ControllerAsset_, BehaviourFieldsComeFromTheAssetAndEachControllerHasItsOwnCopy) {
    const auto asset = Parse(WithStates(
        kClip,
        R"([{"name": "A", "clip": "Pose", "behaviours": [{"type": "JournalBehaviour", "fields": {"label": "here"}}]}])"));
    // The asset holds a single configured behaviour, although two controllers are built from it
    // below.
    ASSERT_EQ(asset->Behaviours().size(), 1u);
    AnimationController* first = MakeActor(asset);
    // MakeActor points listener at the newest actor, so the first pointer has to be saved before
    // the second call.
    animtest::Listener* firstListener = listener;
    AnimationController* second = MakeActor(asset);
    Frames(1);
    EXPECT_EQ(firstListener->calls, std::vector<std::string>{"enter:here"});
    EXPECT_EQ(listener->calls, std::vector<std::string>{"enter:here"});
    // Playing the state that is already current leaves it and enters it again. The first list
    // grows from 1 to 3 entries, while the second actor, built on the same asset, stays at 1.
    first->Play("A");
    Frames(1);
    EXPECT_EQ(firstListener->calls.size(), 3u);  // exit, enter
    EXPECT_EQ(listener->calls.size(), 1u);
    (void)second;
}

TEST_F(ControllerAsset_, MistakesAtRunTimeAreReportedOnceAndSkipped) {
    const auto asset = Parse(WithStates(
        R"({"Loop": {"length": 0.25, "loop": true, "keys": {"Hips": [{"time": 0, "position": [0, 1, 0]}]},
            "events": [{"time": 0.1, "method": "NoSuchMethod"}, {"time": 0.2, "method": "Footstep"}]}})",
        R"([{"name": "A", "clip": "Loop"}])", "[]", R"([{"name": "Run", "type": "bool"}])"));
    // Parsing accepts 'NoSuchMethod', since whether a component has the method can only be told
    // once the clip runs on an actor.
    ASSERT_EQ(log.CountSeverity(Severity::Error), 0u);
    AnimationController* c = MakeActor(asset);
    // 60 frames are one second, so a clip of 0.25 s passes four times.
    Frames(60);                         // four loops
    EXPECT_EQ(listener->footsteps, 4);  // the good event still fires every loop
    // The bad event also came due four times but is logged once, and it did not hold back the good
    // event that follows it at 0.2 s.
    EXPECT_EQ(
        ErrorsContaining("clip 'Loop', event at 0.1 s: no component of 'Actor' has a method 'NoSuchMethod'"),
        1u);
    // Called twice on purpose: the same mistake repeated must still give one line.
    c->CrossFade("Nowhere", 0.2f);
    c->CrossFade("Nowhere", 0.2f);
    c->Play("A", 3);
    c->SetFloat("Speed", 1.0f);
    c->SetFloat("Speed", 1.0f);
    // Run exists but has another type, which gives a different message from the unknown name
    // Speed.
    c->SetFloat("Run", 1.0f);  // a bool
    // A read of an unknown parameter is reported too, and yields false.
    EXPECT_FALSE(c->GetBool("Missing"));
    EXPECT_EQ(ErrorsContaining("CrossFade('Nowhere') on 'Actor': no layer has such a state"), 1u);
    EXPECT_EQ(ErrorsContaining("Play('A') on 'Actor': there is no layer 3"), 1u);
    EXPECT_EQ(ErrorsContaining("SetFloat('Speed') on 'Actor': the controller has no such parameter"), 1u);
    EXPECT_EQ(ErrorsContaining("SetFloat('Run') on 'Actor': the parameter is a bool, not a float"), 1u);
    EXPECT_EQ(ErrorsContaining("GetBool('Missing')"), 1u);
    // One line each for the event, CrossFade, Play, SetFloat on Speed, SetFloat on Run, and
    // GetBool. The total shows that the repeated calls added nothing.
    EXPECT_EQ(log.CountSeverity(Severity::Error), 6u);
    // The rejected calls must leave the controller where it was, still playing A.
    Frames(2);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("A"));
}

TEST_F(ControllerAsset_, BehavioursMaySwitchStatesFromTheirCallbacks) {
    // A bounces to B at once; C and D bounce to each other for ever, which is cut off with one line.
    const auto asset = Parse(WithStates(kClip, R"([
        {"name": "A", "clip": "Pose", "behaviours": [{"type": "BounceBehaviour", "fields": {"next": "B"}}]},
        {"name": "B", "clip": "Pose", "behaviours": [{"type": "JournalBehaviour", "fields": {"label": "B"}}]},
        {"name": "C", "clip": "Pose", "behaviours": [{"type": "BounceBehaviour", "fields": {"next": "D"}}]},
        {"name": "D", "clip": "Pose", "behaviours": [{"type": "BounceBehaviour", "fields": {"next": "C"}}]}])"));
    AnimationController* c = MakeActor(asset);
    // One frame is enough for both steps: A is entered as the default state, its behaviour asks
    // for B, and B's journal is told. The state switched to from a callback does not wait for the
    // next frame.
    Frames(1);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("B"));
    EXPECT_EQ(listener->calls, std::vector<std::string>{"enter:B"});
    c->Play("C");
    // The bounce between C and D has no natural end, so the test finishing at all is part of the
    // check. Three frames run and the message still appears once. Which of the two states is left
    // current is not tested.
    Frames(3);
    EXPECT_EQ(ErrorsContaining("state behaviours keep switching states within one frame"), 1u);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
}

TEST_F(ControllerAsset_, ReplacingTheAssetFromACallbackIsSafe) {
    // The swapper replaces the asset while its state is being entered; the journal behaviour after it
    // belongs to the old asset and is not called; the new asset's default state is told next frame.
    const auto next = Parse(WithStates(
        kClip,
        R"([{"name": "Z", "clip": "Pose", "behaviours": [{"type": "JournalBehaviour", "fields": {"label": "Z"}}]}])"));
    // The order of the two behaviours matters. With the journal first, "enter:A" would be recorded
    // before the swap and the empty list below would not hold.
    const auto first = Parse(WithStates(kClip, R"([{"name": "A", "clip": "Pose", "behaviours": [
        "SwapperBehaviour", {"type": "JournalBehaviour", "fields": {"label": "A"}}]}])"));
    AnimationController* c = MakeActor(first);
    // Has to sit between MakeActor, which provides the listener, and the first frame, in which the
    // default state is entered.
    listener->swapTo = next;
    Frames(1);
    // Compares addresses: the controller must use the very asset that was handed over.
    EXPECT_EQ(c->Asset(), next.get());
    EXPECT_TRUE(listener->calls.empty());
    Frames(1);
    EXPECT_EQ(listener->calls, std::vector<std::string>{"enter:Z"});
    // Taking the asset away leaves no layers. The frames afterwards check that a controller with
    // nothing to play can still be updated without an error.
    c->SetController(nullptr);
    Frames(2);
    EXPECT_EQ(c->LayerCount(), 0);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
}

}  // namespace

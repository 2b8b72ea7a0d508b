#include <cmath>

#include "AnimationTestRig.h"
#include "engine/core/Time.h"

using namespace engine;
using animtest::AnimationFixture;

namespace {

using AnimationController_ = AnimationFixture;

TEST_F(AnimationController_, BlendOfVerticalWeightsTheNeighbouringClips) {
    // Idle, Walk and Run hold the hips at x = 0, 1 and 4, at thresholds 0, 1 and 4.
    AnimationController* c = MakeActor();
    const std::vector<std::pair<float, float>> cases{{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f},
                                                     {2.5f, 2.5f},  {4.0f, 4.0f}, {10.0f, 4.0f}};
    for (const auto& [vertical, x] : cases) {
        c->SetFloat("Vertical", vertical);
        Frames(1);
        EXPECT_NEAR(hips->Transform().LocalPosition().x, x, 1e-4f) << "Vertical " << vertical;
        EXPECT_NEAR(hips->Transform().LocalPosition().y, 1.0f, 1e-4f);
    }
    // The blend's length follows the weights: Walk is 1 s, Run 0.5 s.
    c->SetFloat("Vertical", 2.5f);
    EXPECT_NEAR(c->GetCurrentStateInfo().length, 0.75f, 1e-5f);
    EXPECT_TRUE(c->GetCurrentStateInfo().loop);
}

TEST_F(AnimationController_, DampedFloatConvergesWithoutOvershoot) {
    AnimationController* c = MakeActor();
    float last = 0.0f;
    for (int i = 0; i < 120; ++i) {
        c->SetFloat("Vertical", 4.0f, 0.2f, 1.0f / 60.0f);
        const float v = c->GetFloat("Vertical");
        EXPECT_GE(v, last);
        EXPECT_LE(v, 4.0f);
        if (i == 0) {
            EXPECT_GT(v, 0.0f);
        }
        last = v;
    }
    EXPECT_NEAR(last, 4.0f, 0.01f);
    // Zero elapsed time changes nothing (time scale 0); zero damping sets at once.
    c->SetFloat("Vertical", 0.0f, 0.2f, 0.0f);
    EXPECT_FLOAT_EQ(c->GetFloat("Vertical"), last);
    c->SetFloat("Vertical", 2.0f, 0.0f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(c->GetFloat("Vertical"), 2.0f);
}

TEST_F(AnimationController_, CrossFadeBlendsIntoItsStateAndTheFinishedClipReturns) {
    AnimationController* c = MakeActor();
    Frames(2);
    // Locomotion at Vertical 0 is Idle, 1 s long: 0.2 of it is a 0.2 s fade.
    c->CrossFade("Head Hit", 0.2f);
    Frames(1);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Head Hit"));
    EXPECT_TRUE(c->IsInTransition());
    const float early = Pitch(spine);
    EXPECT_GT(early, 0.5f);
    EXPECT_LT(early, 15.0f);
    Frames(12);  // 0.217 s
    EXPECT_FALSE(c->IsInTransition());
    EXPECT_NEAR(Pitch(spine), 30.0f, 0.01f);
    // Flinch is 0.4 s and does not loop: it returns to Locomotion, fading over 0.25 x 0.4 s.
    Frames(12);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Locomotion"));
    EXPECT_TRUE(c->IsInTransition());
    Frames(7);
    EXPECT_FALSE(c->IsInTransition());
    EXPECT_NEAR(Pitch(spine), 0.0f, 0.01f);
}

TEST_F(AnimationController_, CrossFadeToTheCurrentStateRestartsIt) {
    AnimationController* c = MakeActor();
    c->Play("Head Hit");
    Frames(18);  // 0.3 of 0.4 s
    EXPECT_NEAR(c->GetCurrentStateInfo().normalizedTime, 0.75f, 0.01f);
    c->CrossFade("Head Hit", 0.2f);
    Frames(1);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Head Hit"));
    EXPECT_LT(c->GetCurrentStateInfo().normalizedTime, 0.1f);
}

TEST_F(AnimationController_, BehavioursAreToldOnEnterAndExitAndTheTriggerIsConsumedOnce) {
    AnimationController* c = MakeActor();
    Frames(1);
    c->SetTrigger("Attack");
    Frames(1);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Attack"));
    Frames(40);  // Swing is 0.5 s, then the controller returns to Locomotion
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Locomotion"));
    Frames(60);  // the trigger was consumed: no second attack
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Locomotion"));
    const std::vector<std::string> want{"enter:loco",   "idle-start", "exit:loco",
                                        "enter:attack", "swing-hit",  "exit:attack",
                                        "enter:loco",   "idle-start", "idle-start"};
    EXPECT_EQ(listener->calls, want);
}

TEST_F(AnimationController_, ATriggerWaitsUntilATransitionUsesItOrItIsReset) {
    AnimationController* c = MakeActor();
    c->Play("Attack");
    Frames(1);
    c->SetTrigger("Attack");  // the attack is current: any-state may not re-enter it
    Frames(10);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Attack"));
    c->ResetTrigger("Attack");
    Frames(40);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Locomotion"));
    Frames(5);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Locomotion"));
}

TEST_F(AnimationController_, AnEventFiresOncePerLoopAtItsTime) {
    // Walk (1 s, looping) steps at 0.5 s.
    AnimationController* c = MakeActor();
    c->SetFloat("Vertical", 1.0f);
    Frames(29);
    EXPECT_EQ(listener->footsteps, 0);
    Frames(3);
    EXPECT_EQ(listener->footsteps, 1);
    Frames(138);  // 2.83 s: steps at 0.5, 1.5 and 2.5
    EXPECT_EQ(listener->footsteps, 3);
    // At double speed a loop takes 0.5 s.
    c->Play("Stepping");
    listener->footsteps = 0;
    Frames(60);
    EXPECT_EQ(listener->footsteps, 2);
}

TEST_F(AnimationController_, SpeedScalesPlaybackAndZeroFreezesIt) {
    AnimationController* c = MakeActor();
    c->SetFloat("Vertical", 1.0f);
    c->speed = 0.5f;
    Frames(60);
    EXPECT_NEAR(c->GetCurrentStateInfo().normalizedTime, 0.5f, 1e-3f);
    c->speed = 0.0f;
    Frames(30);
    EXPECT_NEAR(c->GetCurrentStateInfo().normalizedTime, 0.5f, 1e-3f);
    Time::SetTimeScale(0.0f);
    c->speed = 1.0f;
    Frames(30);
    EXPECT_NEAR(c->GetCurrentStateInfo().normalizedTime, 0.5f, 1e-3f);
    Time::SetTimeScale(1.0f);
}

TEST_F(AnimationController_, ExitTimeTransitionWaitsForItsTime) {
    AnimationController* c = MakeActor();
    c->Play("Striding");  // leaves for Locomotion at half its loop when Speed < 0.1
    Frames(28);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Striding"));
    Frames(4);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Locomotion"));
    // With the condition false the exit time passes; the next loop's exit time counts again.
    c->SetFloat("Speed", 1.0f);
    c->Play("Striding");
    Frames(40);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Striding"));
    c->SetFloat("Speed", 0.0f);
    Frames(15);  // 0.92 s: the exit time of the second loop is ahead
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Striding"));
    Frames(40);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Locomotion"));
}

TEST_F(AnimationController_, UpperLayerPosesOnlyItsMaskedBonesByItsWeight) {
    AnimationController* c = MakeActor();
    ASSERT_EQ(c->LayerCount(), 2);
    const int upper = c->GetLayerIndex("Upper");
    ASSERT_EQ(upper, 1);
    c->SetBool("Aiming", true);
    Frames(2);
    EXPECT_TRUE(c->GetCurrentStateInfo(upper).IsName("Aim"));
    EXPECT_NEAR(Roll(spine), 0.0f, 1e-3f);  // weight 0
    c->SetLayerWeight(upper, 1.0f);
    Frames(1);
    EXPECT_NEAR(Roll(spine), 45.0f, 1e-3f);
    EXPECT_NEAR(hips->Transform().LocalPosition().x, 0.0f,
                1e-4f);  // Aim keys the hips, but the mask leaves them
    c->SetLayerWeight(upper, 0.5f);
    Frames(1);
    EXPECT_NEAR(Roll(spine), 22.5f, 0.1f);
    c->SetBool("Aiming", false);
    Frames(2);
    EXPECT_TRUE(c->GetCurrentStateInfo(upper).IsName("Nothing"));
    EXPECT_NEAR(Roll(spine), 0.0f, 1e-3f);
    c->SetLayerWeight(0, 0.0f);  // the first layer always counts
    EXPECT_FLOAT_EQ(c->GetLayerWeight(0), 1.0f);
}

TEST_F(AnimationController_, RootMotionMovesTheObjectAlongItsFacing) {
    // Stride moves the hips 2 units along +z per 1 s loop.
    AnimationController* c = MakeActor();
    c->SetFloat("Speed", 1.0f);
    c->Play("Striding");
    Frames(30);
    EXPECT_NEAR(hips->Transform().LocalPosition().z, 1.0f, 0.05f);  // in place: the bone moves
    EXPECT_NEAR(actor->Transform().Position().z, 0.0f, 1e-5f);

    c->applyRootMotion = true;
    actor->Transform().SetEulerAngles({0, 90, 0});  // facing +x
    Frames(60);                                     // across a loop boundary
    EXPECT_NEAR(actor->Transform().Position().x, 2.0f, 0.05f);
    EXPECT_NEAR(actor->Transform().Position().z, 0.0f, 1e-3f);
    EXPECT_NEAR(hips->Transform().LocalPosition().z, 0.0f, 1e-5f);  // pinned at the bind pose
    EXPECT_NEAR(hips->Transform().LocalPosition().y, 1.0f, 1e-5f);
    EXPECT_NEAR(c->DeltaPosition().x, 2.0f / 60.0f, 1e-3f);
}

TEST_F(AnimationController_, DisabledControllerFreezesAndRestartsAtTheDefaultStateWhenEnabled) {
    AnimationController* c = MakeActor();
    c->Play("Attack");
    Frames(6);
    const float frozen = Yaw(spine);
    c->SetEnabled(false);
    EXPECT_EQ(system->ControllerCount(), 0u);
    Frames(10);
    EXPECT_FLOAT_EQ(Yaw(spine), frozen);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Attack"));
    listener->calls.clear();
    c->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Locomotion"));
    ASSERT_FALSE(listener->calls.empty());
    EXPECT_EQ(listener->calls.front(), "enter:loco");
    // Deactivating the object stops it the same way.
    actor->SetActive(false);
    EXPECT_EQ(system->ControllerCount(), 0u);
    actor->SetActive(true);
    EXPECT_EQ(system->ControllerCount(), 1u);
}

TEST_F(AnimationController_, HumanoidBonesComeFromTheBoneMapOrByName) {
    AnimationController* c = MakeActor();
    EXPECT_EQ(c->GetBoneTransform(HumanBone::Head), &head->Transform());
    EXPECT_EQ(c->GetBoneTransform(HumanBone::Hips), &hips->Transform());
    EXPECT_EQ(c->GetBoneTransform(HumanBone::LeftHand), nullptr);
    SceneObject* hand = runtime.GetWorld().CreateObject("LeftHand", spine);
    EXPECT_EQ(c->GetBoneTransform(HumanBone::LeftHand), &hand->Transform());
}

TEST_F(AnimationController_, AssetsAreLoadedOnceAndShared) {
    AnimationController* a = MakeActor("walker", "A");
    AnimationController* b = MakeActor("walker", "B");
    EXPECT_EQ(a->Asset(), b->Asset());
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
    AnimationController* c = MakeActor("", "C");
    EXPECT_FALSE(c->LoadController("missing"));
    EXPECT_FALSE(c->LoadController("missing"));
    EXPECT_FALSE(c->LoadController("../walker"));
    EXPECT_EQ(log.CountSeverity(Severity::Error), 2u);
    EXPECT_EQ(c->Asset(), nullptr);
    Frames(2);  // an inert controller is harmless
}

TEST_F(AnimationController_, ContentFieldNamesTheControllerAndMissingBonesAreReportedOncePerAsset) {
    // As the content loader does: fields set on a detached tree, then attached.
    AnimationController* loaded[2] = {};
    for (AnimationController*& c : loaded) {
        auto root = std::make_unique<SceneObject>("Loaded");
        root->AdoptChild(std::make_unique<SceneObject>("Hips"));  // no Spine below
        c = root->AddComponent<AnimationController>();
        const RecordInfo* info = TypeRegistry::Instance().Find("AnimationController")->info;
        *static_cast<std::string*>(info->FindField("controller")->address(FieldBase(*c))) = "walker";
        *static_cast<float*>(info->FindField("speed")->address(FieldBase(*c))) = 2.0f;
        runtime.GetWorld().Attach(std::move(root));
        ASSERT_NE(c->Asset(), nullptr);
        EXPECT_EQ(c->Asset()->Name(), "walker");
        c->SetFloat("Vertical", 1.0f);
    }
    Frames(15);
    EXPECT_NEAR(loaded[0]->GetCurrentStateInfo().normalizedTime, 0.5f, 1e-3f);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
    EXPECT_EQ(ErrorsContaining("bone 'Hips/Spine' is not found below 'Loaded'"), 1u);
}

TEST_F(AnimationController_, ControllersSwitchedDuringTheWalkAreSkippedOrWaitForTheNextFrame) {
    // The first controller's event (at 0 s) disables the second one, which comes later in the list,
    // and then enables a third that was off: the second is not advanced, the third starts next frame.
    const auto toggler = ControllerAsset::Parse(R"({"clips": {"T": {"length": 1, "loop": true,
        "keys": {"Hips": [{"time": 0, "position": [0, 1, 0]}]},
        "events": [{"time": 0, "method": "Toggle"}]}}, "states": [{"name": "A", "clip": "T"}]})",
                                                "toggler", "toggler.json");
    AnimationController* first = MakeActor(toggler);
    animtest::Listener* firstListener = listener;
    AnimationController* second = MakeActor("walker", "Second");
    AnimationController* third = MakeActor("walker", "Third");
    third->SetEnabled(false);
    firstListener->toggle = Ref<AnimationController>(second);
    EXPECT_EQ(system->ControllerCount(), 2u);
    Frames(1);
    EXPECT_FALSE(second->Enabled());
    EXPECT_FLOAT_EQ(second->GetCurrentStateInfo().normalizedTime, 0.0f);
    firstListener->toggle = Ref<AnimationController>(third);
    first->Play("A");  // the event at 0 fires again
    Frames(1);
    EXPECT_TRUE(third->Enabled());
    EXPECT_FLOAT_EQ(third->GetCurrentStateInfo().normalizedTime, 0.0f);
    Frames(1);
    EXPECT_NEAR(third->GetCurrentStateInfo().normalizedTime, 1.0f / 60.0f, 1e-5f);
    EXPECT_EQ(system->ControllerCount(), 2u);
    EXPECT_EQ(firstListener->calls, (std::vector<std::string>{"toggle", "toggle"}));
}

}  // namespace

namespace {

// A creature's "Attack" is read by its transitions as a bool and fired by its code as a trigger:
// both uses reach the one bool (the trigger used to be refused as the wrong type, and it never struck).
TEST_F(AnimationController_, TriggerCallsOnABoolParameterSetAndClearIt) {
    const auto asset = ControllerAsset::Parse(
        R"({"parameters": [{"name": "Attack", "type": "bool"}],
            "clips": {"Pose": {"length": 1, "loop": true, "keys": {"Hips": [{"time": 0, "position": [0, 1, 0]}]}}},
            "states": [{"name": "Idle", "clip": "Pose"}, {"name": "Strike", "clip": "Pose"}],
            "transitions": [{"from": "Idle", "to": "Strike", "duration": 0, "conditions": [{"parameter": "Attack", "mode": "true"}]},
                            {"from": "Strike", "to": "Idle", "duration": 0, "conditions": [{"parameter": "Attack", "mode": "false"}]}]})",
        "inline", "inline.json");
    ASSERT_NE(asset, nullptr);
    AnimationController* c = MakeActor(asset);
    Frames(2);
    ASSERT_TRUE(c->GetCurrentStateInfo().IsName("Idle"));
    const size_t errors = log.CountSeverity(Severity::Error);
    c->SetTrigger("Attack");
    EXPECT_TRUE(c->GetBool("Attack"));
    Frames(2);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Strike"));
    // A bool transition does not consume it: the creature keeps striking until told otherwise.
    EXPECT_TRUE(c->GetBool("Attack"));
    c->ResetTrigger("Attack");
    EXPECT_FALSE(c->GetBool("Attack"));
    Frames(2);
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Idle"));
    EXPECT_EQ(log.CountSeverity(Severity::Error), errors) << "no wrong-type line";
    // A float is still no trigger.
    c->SetController(ControllerAsset::Parse(R"({"parameters": [{"name": "Attack", "type": "float"}]})", "f", "f.json"));
    const size_t loaded = log.CountSeverity(Severity::Error);
    c->SetTrigger("Attack");
    EXPECT_EQ(log.CountSeverity(Severity::Error), loaded + 1);
}

}  // namespace

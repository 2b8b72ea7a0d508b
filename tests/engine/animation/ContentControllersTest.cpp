// The game's controllers in content/controllers load cleanly and drive a full humanoid rig.
#include "AnimationTestRig.h"

using namespace engine;

namespace {

// Stands in for the zombie's reset behaviour: counts how often a reset state is entered.
struct ResetCounter : StateBehaviour {
    // The entry goes into the same Listener list the test compares, as "reset:" plus the state
    // name, for example "reset:Locomotion". On an object without a Listener the call leaves no
    // trace.
    void OnStateEnter(AnimationController& c, std::string_view state, int) override {
        if (auto* l = c.GetComponent<animtest::Listener>()) l->calls.push_back("reset:" + std::string(state));
    }
};

// The melee agent's animation-event targets.
class MeleeTargets : public Component {
public:
    std::vector<std::string> calls;
    void On() { calls.push_back("on"); }
    void Off() { calls.push_back("off"); }
    // Clears the bool from inside the animation event. The agent test sets Attack_1 once and does
    // not clear it itself, so this event handler is what ends the attack condition.
    void End1() {
        calls.push_back("end1");
        if (auto* c = GetComponent<AnimationController>()) c->SetBool("Attack_1", false);
    }
    // End2 and End3 do nothing but must exist: an event whose method no component has is logged as
    // an error, and the agent test expects none.
    void End2() {}
    void End3() {}
    static void Describe(Describer<MeleeTargets>& d) {
        // Events look methods up by these strings, so they must match the names in the content,
        // not the C++ names.
        d.Method("ActiveMeleeWeaponTrigger", &MeleeTargets::On);
        d.Method("DisActiveMeleeWeaponTrigger", &MeleeTargets::Off);
        d.Method("EndAttack_1", &MeleeTargets::End1);
        d.Method("EndAttack_2", &MeleeTargets::End2);
        d.Method("EndAttack_3", &MeleeTargets::End3);
    }
};

class ContentControllers_ : public animtest::AnimationFixture {
protected:
    static void SetUpTestSuite() {
        animtest::RegisterTestTypes();
        // Has to happen before a controller is loaded, because parsing reports a behaviour name
        // that is not registered as an error.
        StateBehaviourRegistry::Register<ResetCounter>("ResetAnimationBoolZombie");
        TypeRegistry::Instance().Register<MeleeTargets>("AnimTestMeleeTargets");
    }
    void SetUp() override {
        system = runtime.AddSubsystem(std::make_unique<AnimationSystem>());  // the real content folder
    }
    // Objects along every humanoid path of the asset's bone map.
    AnimationController* MakeHumanoid(const std::string& name) {
        World& w = runtime.GetWorld();
        actor = w.CreateObject(name);
        listener = actor->AddComponent<animtest::Listener>();
        auto* c = actor->AddComponent<AnimationController>();
        EXPECT_TRUE(c->LoadController(name));
        // Without an asset there is no bone map to walk. The controller is still returned, so that
        // the test's own assertion on Asset() stops it.
        if (!c->Asset()) return c;
        for (int b = 0; b < kHumanBoneCount; ++b) {
            const std::string& path = c->Asset()->HumanBonePath(static_cast<HumanBone>(b));
            SceneObject* at = actor;
            size_t start = 0;
            // Walks one path part by part from the actor down. "A/B" gives "A" (start 0, slash 1),
            // then "B" (start 2, no slash) and stops. An empty path creates nothing.
            while (!path.empty() && start <= path.size()) {
                const size_t slash = path.find('/', start);
                const std::string part =
                    path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                // An existing object is reused, so "A/B" and "A/C" share one A instead of growing
                // two branches.
                SceneObject* next = at->Find(part);
                at = next ? next : w.CreateObject(part, at);
                // Must leave before the next line: npos + 1 wraps to 0, which would start the path
                // again and never end.
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
        }
        return c;
    }
};

TEST_F(ContentControllers_, ZombieReactionsAndAttacksReturnToTheResetState) {
    AnimationController* c = MakeHumanoid("zombie");
    ASSERT_NE(c->Asset(), nullptr);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
    for (const char* state :
         {"Head Hit", "Torso Hit", "Left Arm", "Right Arm", "Left Leg Hit", "Right Leg Hit", "KnockBack",
          "Attack Right", "Attack Left", "Attack Both", "Bite"})
        EXPECT_TRUE(c->HasState(state)) << state;
    ASSERT_NE(c->GetBoneTransform(HumanBone::Hips), nullptr);
    ASSERT_NE(c->GetBoneTransform(HumanBone::RightHand), nullptr);
    // Each target gets 30 frames, half a second, and is passed in again every frame because the
    // damped SetFloat only moves part of the way per call.
    for (const float v : {0.0f, 1.0f, 2.0f, 4.0f}) {
        for (int i = 0; i < 30; ++i) {
            c->SetFloat("Vertical", v, 0.2f, 1.0f / 60.0f);
            Frames(1);
        }
    }
    // Drops what was recorded while the rig started up, so only the returns after the attack and
    // the hit are counted.
    listener->calls.clear();
    // Switched on only now, so that the position checked at the end comes from the attack and the
    // hit and not from the locomotion above.
    c->applyRootMotion = true;
    c->CrossFade("Attack Both", 0.2f);
    Frames(150);  // 1.6 s and the fades
    c->CrossFade("Head Hit", 0.2f);
    Frames(60);
    // One return for each CrossFade. A third entry would mean that the reset state was entered
    // once too often.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"reset:Locomotion", "reset:Locomotion"}));
    EXPECT_TRUE(IsFinite(actor->Transform().Position()));
    EXPECT_LT(glm::length(actor->Transform().Position()), 0.2f);  // the lunges come back
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
}

TEST_F(ContentControllers_, AgentMeleeEventsSwitchTheWeaponAndEndTheAttack) {
    AnimationController* c = MakeHumanoid("agent");
    ASSERT_NE(c->Asset(), nullptr);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
    auto* targets = actor->AddComponent<MeleeTargets>();
    // The calls further down use the literal layer index 1, so it is pinned here.
    ASSERT_EQ(c->GetLayerIndex("Upper Body"), 1);
    c->SetFloat("Blend", 3.0f);
    Frames(10);
    c->SetBool("Attack_1", true);
    // 90 frames are 1.5 s. The exact list shows that each event fired once, in order, and that the
    // attack did not start over.
    Frames(90);
    EXPECT_EQ(targets->calls, (std::vector<std::string>{"on", "off", "end1"}));
    EXPECT_TRUE(c->GetCurrentStateInfo().IsName("Locomotion"));
    // Shooting on the upper layer.
    c->SetLayerWeight(1, 1.0f);
    c->SetBool("Shoot", true);
    Frames(5);
    EXPECT_TRUE(c->GetCurrentStateInfo(1).IsName("Shoot"));
    // Shoot is still true here, so Reload has to win over it from within the Shoot state.
    c->SetBool("Reload", true);
    Frames(5);
    EXPECT_TRUE(c->GetCurrentStateInfo(1).IsName("Reload"));
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
}

}  // namespace

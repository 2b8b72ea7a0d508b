/*
 * Lets a test build an actor, step it in fixed frames and read back both its pose and the calls it
 * caused. Animation events reach the Listener by method name, and state behaviours look it up on
 * the controller's own object, so both write into one list whose order can be compared. Types are
 * registered once per suite, before the first fixture and its runtime exist, and each test then
 * gets a fresh runtime and animation system.
 */
#pragma once
// Shared pieces of the animation tests: a small humanoid rig, a component that records the calls
// it receives (animation events and behaviours write into it), and a runtime with the system.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/AnimationController.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/StateBehaviourRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"

namespace animtest {

using namespace engine;

class Listener : public Component {
public:
    std::vector<std::string> calls;
    int footsteps = 0;
    // Used up by the first swap, which leaves it null.
    std::shared_ptr<const ControllerAsset> swapTo;  // for SwapperBehaviour
    Ref<AnimationController> toggle;                // for the Toggle event
    // Records the call before switching, so it is listed even when no target is set and ahead of
    // anything the switch itself causes.
    void Toggle() {
        calls.push_back("toggle");
        if (auto* c = toggle.Get()) c->SetEnabled(!c->Enabled());
    }
    // The separate counter lets a test restart its count without clearing the journal.
    void Footstep() {
        ++footsteps;
        calls.push_back("footstep");
    }
    void Note(const std::string& s) { calls.push_back(s); }
    // These strings are what an asset's events name as their method, such as "Toggle", so renaming
    // one breaks the assets that use it.
    static void Describe(Describer<Listener>& d) {
        d.Method("Footstep", &Listener::Footstep);
        d.Method("Note", &Listener::Note);
        d.Method("Toggle", &Listener::Toggle);
    }
};

// Writes "enter:<label>" / "exit:<label>" into the Listener of the controller's object.
struct JournalBehaviour : StateBehaviour {
    std::string label;
    int enters = 0;
    void OnStateEnter(AnimationController& c, std::string_view, int) override {
        // Counted even when the object has no Listener.
        ++enters;
        if (auto* l = c.GetComponent<Listener>()) l->calls.push_back("enter:" + label);
    }
    void OnStateExit(AnimationController& c, std::string_view, int) override {
        if (auto* l = c.GetComponent<Listener>()) l->calls.push_back("exit:" + label);
    }
    static void Describe(Describer<JournalBehaviour>& d) { d.Field("label", &JournalBehaviour::label); }
};

// Cross-fades to `next` as soon as its state is entered.
struct BounceBehaviour : StateBehaviour {
    std::string next;
    // Runs inside the enter callback, so the controller is asked for another state while it is
    // still reporting this one.
    void OnStateEnter(AnimationController& c, std::string_view, int) override { c.CrossFade(next, 0.0f); }
    static void Describe(Describer<BounceBehaviour>& d) { d.Field("next", &BounceBehaviour::next); }
};

// Replaces the controller's asset with the Listener's `swapTo` when its state is entered.
struct SwapperBehaviour : StateBehaviour {
    void OnStateEnter(AnimationController& c, std::string_view, int) override {
        // The exchange empties swapTo before SetController runs. If the new asset enters a state
        // with this behaviour too, it finds null and does not swap again.
        if (auto* l = c.GetComponent<Listener>(); l && l->swapTo)
            c.SetController(std::exchange(l->swapTo, nullptr));
    }
};

inline void RegisterTestTypes() {
    RegisterAnimationTypes();
    TypeRegistry::Instance().Register<Listener>("AnimTestListener");
    StateBehaviourRegistry::Register<JournalBehaviour>("JournalBehaviour");
    StateBehaviourRegistry::Register<BounceBehaviour>("BounceBehaviour");
    StateBehaviourRegistry::Register<SwapperBehaviour>("SwapperBehaviour");
}

class AnimationFixture : public ::testing::Test {
protected:
    // Runs once for each suite built on the fixture, so several suites in one program repeat the
    // registration.
    static void SetUpTestSuite() { RegisterTestTypes(); }
    void SetUp() override {
        system = runtime.AddSubsystem(
            std::make_unique<AnimationSystem>(AnimationSystemDef{"tests/engine/animation/fixtures"}));
    }

    // Actor -> Hips (0,1,0) -> Spine -> Neck -> Head, with a Listener and a controller.
    AnimationController* MakeActor(const std::string& controllerName = "walker",
                                   const std::string& name = "Actor") {
        // Each call points the bone and listener members at the new actor. A test with several
        // actors must save the earlier pointers first.
        World& w = runtime.GetWorld();
        actor = w.CreateObject(name);
        hips = w.CreateObject("Hips", actor);
        hips->Transform().SetLocalPosition({0, 1, 0});
        spine = w.CreateObject("Spine", hips);
        SceneObject* neck = w.CreateObject("Neck", spine);
        head = w.CreateObject("Head", neck);
        // The bones and the Listener are in place before the controller loads its asset.
        listener = actor->AddComponent<Listener>();
        auto* c = actor->AddComponent<AnimationController>();
        if (!controllerName.empty()) {
            // Not an ASSERT, which cannot be used in a function that returns a value.
            EXPECT_TRUE(c->LoadController(controllerName));
        }
        return c;
    }
    AnimationController* MakeActor(std::shared_ptr<const ControllerAsset> asset) {
        // The literal selects the string overload, which then loads nothing, so the given asset is
        // the first one set.
        AnimationController* c = MakeActor("");
        c->SetController(std::move(asset));
        return c;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(1.0f / 60.0f);
    }
    static float Yaw(const SceneObject* o) {
        return Signed(ToEulerDegrees(o->Transform().LocalRotation()).y);
    }
    static float Pitch(const SceneObject* o) {
        return Signed(ToEulerDegrees(o->Transform().LocalRotation()).x);
    }
    static float Roll(const SceneObject* o) {
        return Signed(ToEulerDegrees(o->Transform().LocalRotation()).z);
    }
    // Maps angles from 0 to 360 onto -180 to 180, so a small negative turn reads as one: 350
    // becomes -10, while 180 stays.
    static float Signed(float deg) { return deg > 180.0f ? deg - 360.0f : deg; }
    size_t ErrorsContaining(std::string_view part) const {
        size_t n = 0;
        for (const LogLine& l : log.Lines())
            if (l.severity == Severity::Error && l.text.find(part) != std::string::npos) ++n;
        return n;
    }

    // Declared before the runtime, so it is built first and destroyed last and also captures what
    // the runtime logs while starting and stopping.
    CaptureSink log;
    Runtime runtime;
    // The runtime owns the system and its world's objects; these pointers only borrow them and are
    // null until SetUp or MakeActor fills them.
    AnimationSystem* system = nullptr;
    SceneObject* actor = nullptr;
    SceneObject* hips = nullptr;
    SceneObject* spine = nullptr;
    SceneObject* head = nullptr;
    Listener* listener = nullptr;
};

}  // namespace animtest

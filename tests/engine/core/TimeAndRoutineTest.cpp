/*
 * Checks the clocks, the fixed physics step and the coroutines that wait on them. Runtime::Frame
 * is fed a constant 1/60 s, so each expected count can be worked out from the time scale and the
 * number of frames. Waiter's routines write to its log when a wait ends, and the tests compare
 * that log after running some frames. The routine tests also cover what stops a routine: its
 * object, its handle or itself.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

class Stepper : public Component {
public:
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
};

class Waiter : public Component {
public:
    std::vector<std::string> log;
    Routine Scaled(float s) {
        co_await Wait(s);
        log.push_back("scaled");
    }
    Routine Real(float s) {
        co_await WaitReal(s);
        log.push_back("real");
    }
    // Waits before it logs, so nothing is written until a frame has run, and then there is one
    // entry per frame.
    Routine Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            log.push_back("tick");
        }
    }
    // The flag is read through the pointer at each check, so it must outlive the routine.
    Routine Until(bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        log.push_back("until");
    }
    // Waits on the handle of a second routine, so its own entry comes after the child's.
    Routine Parent() {
        co_await StartRoutine(Scaled(0.1f));
        log.push_back("after child");
    }
    Routine SelfStop(SceneObject* o) {
        log.push_back("before");
        o->SetActive(false);  // stops this routine at its next wait
        co_await NextFrame();
        log.push_back("never");
    }
};

void RunFor(Runtime& rt, float seconds) {
    // Adding a half rounds to the nearest frame. Plain truncation could lose one when the division
    // lands just below a whole number; 0.45 s gives 27 frames.
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) rt.Frame(kFrame);
}
}  // namespace

TEST(Time, FixedStepsFollowScaledTime) {
    Runtime rt;
    auto* s = rt.GetWorld().CreateObject("S")->AddComponent<Stepper>();
    rt.Frame(kFrame);  // first frame: OnFirstFrame only marks it started... steps begin here too
    s->steps = 0;
    struct Case {
        float scale;
        float seconds;
        int steps;
    };
    // One scaled second holds 50 steps, so a step is 0.02 s. Half a second at scale 2 is also one
    // scaled second and gives 50 again.
    for (const Case& c : {Case{1.0f, 1.0f, 50}, Case{0.5f, 1.0f, 25}, Case{0.0f, 1.0f, 0}, Case{2.0f, 0.5f, 50}}) {
        Time::SetTimeScale(c.scale);
        const int before = s->steps;
        RunFor(rt, c.seconds);
        // One step of slack, because a run can begin or end part way through a step.
        EXPECT_NEAR(s->steps - before, c.steps, 1) << "scale " << c.scale;
    }
}

TEST(Time, ClocksAdvanceAsTheirScaleSays) {
    Runtime rt;
    Time::SetTimeScale(0.0f);
    RunFor(rt, 1.0f);
    // This clock follows scaled time and stands still, while RealTime counts all 60 frames.
    EXPECT_NEAR(Time::SinceStart(), 0.0, 1e-9);
    EXPECT_NEAR(Time::RealTime(), 1.0, 1e-3);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), kFrame);
}

TEST(Routine, ScaledWaitStandsStillAtTimeScaleZeroRealWaitDoesNot) {
    Runtime rt;
    auto* w = rt.GetWorld().CreateObject("W")->AddComponent<Waiter>();
    w->StartRoutine(w->Scaled(0.5f));
    w->StartRoutine(w->Real(0.5f));
    Time::SetTimeScale(0.0f);
    RunFor(rt, 1.0f);
    EXPECT_EQ(w->log, (std::vector<std::string>{"real"}));
    Time::SetTimeScale(1.0f);
    // 27 frames bring the scaled wait to 0.45 of its 0.5 s; the second at scale zero added
    // nothing. The next 0.1 s takes it past the end.
    RunFor(rt, 0.45f);
    EXPECT_EQ(w->log.size(), 1u);
    RunFor(rt, 0.1f);
    EXPECT_EQ(w->log, (std::vector<std::string>{"real", "scaled"}));
}

TEST(Routine, WaitsEndInALaterFrame) {
    Runtime rt;
    auto* w = rt.GetWorld().CreateObject("W")->AddComponent<Waiter>();
    // Already true, to show that a condition met at the start still waits for the next frame.
    bool flag = true;
    w->StartRoutine(w->Ticks(3));
    w->StartRoutine(w->Until(&flag));
    EXPECT_TRUE(w->log.empty());
    rt.Frame(kFrame);
    EXPECT_EQ(w->log, (std::vector<std::string>{"tick", "until"}));
    rt.Frame(kFrame);
    rt.Frame(kFrame);
    EXPECT_EQ(std::count(w->log.begin(), w->log.end(), "tick"), 3);
}

TEST(Routine, StopsWhenObjectDeactivatedButSurvivesComponentDisable) {
    struct Case {
        const char* what;
        bool expectRuns;
    };
    for (const Case& c : {Case{"disable component", true}, Case{"deactivate object", false},
                          Case{"deactivate parent", false}, Case{"destroy object", false},
                          Case{"stop by handle", false}}) {
        Runtime rt;
        SceneObject* parent = rt.GetWorld().CreateObject("P");
        SceneObject* o = rt.GetWorld().CreateObject("W", parent);
        auto* w = o->AddComponent<Waiter>();
        const RoutineHandle h = w->StartRoutine(w->Scaled(0.2f));
        // Copied to a std::string so that == below compares the text and not two pointers.
        const std::string what = c.what;
        if (what == "disable component") w->SetEnabled(false);
        if (what == "deactivate object") o->SetActive(false);
        if (what == "deactivate parent") parent->SetActive(false);
        if (what == "destroy object") rt.GetWorld().Destroy(o);
        if (what == "stop by handle") w->StopRoutine(h);
        // Read before any frame runs, so it shows whether the stop took effect at once.
        const bool runningBefore = rt.Routines().IsRunning(h);
        RunFor(rt, 0.5f);
        // The component is gone with its object, so w must not be touched here. The routine count
        // is checked instead.
        if (what == "destroy object") {
            EXPECT_EQ(rt.Routines().Count(), 0u) << what;
            continue;
        }
        EXPECT_EQ(!w->log.empty(), c.expectRuns) << what;
        // The expected value works out to c.expectRuns in each case: true for the disabled
        // component and false for the others that get here.
        EXPECT_EQ(runningBefore, c.expectRuns || what == "deactivate object" ? c.expectRuns : false) << what;
        if (what == "deactivate object") {
            // Reactivating does not bring the routine back.
            o->SetActive(true);
            RunFor(rt, 0.5f);
            EXPECT_TRUE(w->log.empty());
        }
    }
}

TEST(Routine, RoutineCanStopItselfAndAwaitAnother) {
    Runtime rt;
    SceneObject* o = rt.GetWorld().CreateObject("W");
    auto* w = o->AddComponent<Waiter>();
    w->StartRoutine(w->Parent());
    RunFor(rt, 0.3f);
    EXPECT_EQ(w->log, (std::vector<std::string>{"scaled", "after child"}));
    w->log.clear();
    w->StartRoutine(w->SelfStop(o));
    RunFor(rt, 0.2f);
    EXPECT_EQ(w->log, (std::vector<std::string>{"before"}));
    // Both the finished routines and the one that stopped itself must be gone from the scheduler,
    // not just silent.
    EXPECT_EQ(rt.Routines().Count(), 0u);
}

TEST(Routine, StartOnInactiveObjectDoesNothing) {
    Runtime rt;
    SceneObject* o = rt.GetWorld().CreateObject("W");
    auto* w = o->AddComponent<Waiter>();
    o->SetActive(false);
    // A handle with id 0 means that no routine was started.
    EXPECT_EQ(w->StartRoutine(w->Scaled(0.1f)).id, 0u);
}

/*
 * Checks what happens to references and event listeners when their target dies, plus log capture
 * and random ranges. The lifetime tests destroy an object through the World and then run a frame
 * before looking at the result. Events are tried both with listeners tied to a component and with
 * free ones removed by id or by scope.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

class Listener : public Component {
public:
    int calls = 0;
};
}  // namespace

TEST(Ref, EmptyOnceTargetDestroyedAndNeverAliasesANewObject) {
    Runtime rt;
    SceneObject* o = rt.GetWorld().CreateObject("A");
    auto* c = o->AddComponent<Listener>();
    Ref<SceneObject> ro(o);
    Ref<Listener> rc(c);
    Ref<Component> base = rc;
    EXPECT_EQ(base.Get(), c);
    rt.GetWorld().Destroy(o);
    rt.Frame(kFrame);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(base);
    // The freed slot is reused with a new generation: old refs stay empty.
    SceneObject* n = rt.GetWorld().CreateObject("B");
    EXPECT_FALSE(ro.Get());
    EXPECT_EQ(Ref<SceneObject>(n).Get(), n);
}

TEST(Event, ListenerOfDestroyedComponentIsNeverCalled) {
    Runtime rt;
    Event<> ev;
    auto* alive = rt.GetWorld().CreateObject("A")->AddComponent<Listener>();
    SceneObject* doomed = rt.GetWorld().CreateObject("B");
    auto* dead = doomed->AddComponent<Listener>();
    ev.Add(alive, [alive] { ++alive->calls; });
    ev.Add(dead, [dead] { ++dead->calls; });  // would touch freed memory if called
    int free = 0;
    const ListenerId id = ev.Add([&] { ++free; });
    rt.GetWorld().Destroy(doomed);
    rt.Frame(kFrame);
    ev.Invoke();
    EXPECT_EQ(alive->calls, 1);
    EXPECT_EQ(free, 1);
    // Three listeners were added. The one tied to the destroyed component no longer counts, which
    // leaves the alive one and the free one.
    EXPECT_EQ(ev.Count(), 2u);
    ev.Remove(id);
    ev.Invoke();
    EXPECT_EQ(free, 1);
}

TEST(Event, ListenersAddedOrRemovedDuringInvokeAreHandledSafely) {
    Event<int> ev;
    std::vector<int> seen;
    // Captured by reference because the first listener is added before this id exists. It must be
    // assigned before the first Invoke.
    ListenerId second;
    ev.Add([&](int v) {
        seen.push_back(v);
        ev.Remove(second);
        ev.Add([&](int w) { seen.push_back(100 + w); });
    });
    second = ev.Add([&](int v) { seen.push_back(-v); });
    ev.Invoke(1);
    // The first listener records 1 and removes the second before its turn, so -1 is missing. The
    // listener added during the call waits for the next Invoke, so 101 is missing too.
    EXPECT_EQ(seen, (std::vector<int>{1}));
    {
        // The subscription ends with this block: Invoke(2) inside it records 1002, while Invoke(3)
        // after it must not record 1003.
        Subscription<int> sub(ev, [&](int v) { seen.push_back(1000 + v); });
        ev.Invoke(2);
    }
    ev.Invoke(3);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1002), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1003), 0);
}

TEST(Log, CaptureSinkSeesLinesAndSeverities) {
    CaptureSink sink;
    Log::SetConsole(false);
    Log::Info("No Saved Data Found");
    Log::Error("broken");
    // The console switch is static, so it is put back for whatever runs next.
    Log::SetConsole(true);
    EXPECT_TRUE(sink.Contains("No Saved Data Found"));
    EXPECT_TRUE(sink.ContainsPrefix("No Saved"));
    EXPECT_EQ(sink.CountSeverity(Severity::Error), 1u);
}

TEST(Random, SeedRepeatsAndRangesKeepTheirBounds) {
    Random::Seed(7);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0, 3));
    Random::Seed(7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a[static_cast<size_t>(i)], Random::Range(0, 3));
    // The integer range excludes its upper bound, so 2 is the largest value and has to turn up.
    // The float range may return either end.
    bool sawTwo = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(0, 3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
        sawTwo |= v == 2;
        const float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        EXPECT_LE(glm::length(Random::InsideUnitSphere()), 1.0f + 1e-6f);
    }
    EXPECT_TRUE(sawTwo);
    EXPECT_EQ(Random::Range(5, 5), 5);
}

/*
 * Pins down when component hooks run as objects are attached, activated, disabled, moved and
 * destroyed. Most tests put recorders on objects, let them append entries such as "a:create" to a
 * shared journal, run frames by hand and compare the journal's order. Clearing the journal midway
 * drops the setup entries, so a comparison covers only the change under test. Other tests use
 * counters or weak references where order does not matter.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace engine;
using test::AddRecorder;
using test::Journal;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

bool Has(const Journal& j, const std::string& s) { return std::find(j.begin(), j.end(), s) != j.end(); }
// Returns the first match, or the journal's size when the entry is absent, so an absent entry
// ranks after all present ones.
size_t IndexOf(const Journal& j, const std::string& s) {
    return static_cast<size_t>(std::find(j.begin(), j.end(), s) - j.begin());
}
}  // namespace

TEST(Lifecycle, ComponentOnInactiveObjectIsCreatedOnlyWhenFirstActivated) {
    Journal j;  // outlives the runtime, whose shutdown still writes to it
    Runtime rt;
    auto built = std::make_unique<SceneObject>("Sleeper");
    // Switched off before it joins the world, so attaching must not trigger its creation.
    built->SetActive(false);
    AddRecorder(*built, j, "a");
    SceneObject* o = rt.GetWorld().Attach(std::move(built));
    rt.Frame(kFrame);
    EXPECT_TRUE(j.empty());
    o->SetActive(true);
    EXPECT_EQ(j, (Journal{"a:create", "a:enable"}));  // at once, not at the end of the frame
    rt.Frame(kFrame);
    EXPECT_TRUE(Has(j, "a:first"));
    o->SetActive(false);
    o->SetActive(true);
    // Switching off and on again repeats enable but never create.
    EXPECT_EQ(std::count(j.begin(), j.end(), "a:create"), 1);
}

TEST(Lifecycle, FirstFrameRunsAfterEveryComponentOfTheLoadedTreeWasCreated) {
    Journal j;  // outlives the runtime, whose shutdown still writes to it
    Runtime rt;
    std::vector<std::unique_ptr<SceneObject>> roots;
    for (int i = 0; i < 3; ++i) {
        auto o = std::make_unique<SceneObject>("O" + std::to_string(i));
        AddRecorder(*o, j, std::to_string(i));
        roots.push_back(std::move(o));
    }
    rt.GetWorld().AttachRoots(std::move(roots));
    rt.Frame(kFrame);
    // The three roots are attached together, so even the first root's first-frame hook has to wait
    // for the last root's creation.
    const size_t lastCreate = IndexOf(j, "2:create");
    for (int i = 0; i < 3; ++i) {
        const auto k = std::to_string(i);
        EXPECT_LT(lastCreate, IndexOf(j, k + ":first"));
        EXPECT_LT(IndexOf(j, k + ":first"), IndexOf(j, k + ":frame"));
    }
}

TEST(Lifecycle, DisabledComponentIsCreatedButNotEnabledNorStepped) {
    Journal j;  // outlives the runtime, whose shutdown still writes to it
    Runtime rt;
    auto built = std::make_unique<SceneObject>("O");
    auto* r = AddRecorder(*built, j, "a");
    r->SetEnabled(false);
    rt.GetWorld().Attach(std::move(built));
    rt.Frame(kFrame);
    EXPECT_EQ(j, (Journal{"a:create"}));
    r->SetEnabled(true);
    rt.Frame(kFrame);
    // Also fixes the order inside one frame: the first-frame hook, then the physics step, then the
    // frame hook.
    EXPECT_EQ(j, (Journal{"a:create", "a:enable", "a:first", "a:step", "a:frame"}));
}

TEST(Lifecycle, ParentActivationChangesEnableAndDisableInHierarchyOrder) {
    Journal j;  // outlives the runtime, whose shutdown still writes to it
    Runtime rt;
    SceneObject* parent = rt.GetWorld().CreateObject("P");
    SceneObject* child = rt.GetWorld().CreateObject("C", parent);
    SceneObject* grandchild = rt.GetWorld().CreateObject("G", child);
    SceneObject* sleeper = rt.GetWorld().CreateObject("S", parent);
    sleeper->SetActive(false);
    AddRecorder(*parent, j, "p");
    AddRecorder(*child, j, "c");
    AddRecorder(*grandchild, j, "g");
    AddRecorder(*sleeper, j, "s");
    // Adding a recorder to a live object writes its entries at once, so those are dropped here.
    j.clear();
    parent->SetActive(false);
    // The sleeper is missing because it was already inactive; it does not wake with its parent
    // either, since its own flag stays off.
    EXPECT_EQ(j, (Journal{"p:disable", "c:disable", "g:disable"}));
    EXPECT_FALSE(grandchild->ActiveInHierarchy());
    EXPECT_TRUE(grandchild->ActiveSelf());
    j.clear();
    parent->SetActive(true);
    EXPECT_EQ(j, (Journal{"p:enable", "c:enable", "g:enable"}));
    EXPECT_FALSE(sleeper->ActiveInHierarchy());
}

TEST(Lifecycle, HooksRunOnlyWhileEnabledAndActive) {
    Journal j;  // outlives the runtime, whose shutdown still writes to it
    Runtime rt;
    SceneObject* o = rt.GetWorld().CreateObject("O");
    auto* r = AddRecorder(*o, j, "a");
    rt.Frame(kFrame);
    j.clear();
    r->SetEnabled(false);
    rt.Frame(kFrame);
    EXPECT_EQ(j, (Journal{"a:disable"}));
}

// A component that deactivates a sibling object while the frame list is walked.
class Switcher : public Component {
public:
    SceneObject* victim = nullptr;
    SceneObject* spawnParent = nullptr;
    test::Journal* journal = nullptr;
    void OnFrame() override {
        if (victim) victim->SetActive(false);
        if (spawnParent) test::AddRecorder(*World::Current().CreateObject("New", spawnParent), *journal, "n");
        // Both pointers are cleared so that the changes happen in one frame only.
        victim = nullptr;
        spawnParent = nullptr;
    }
};

TEST(Lifecycle, ListsTolerateChangesWhileWalked) {
    Journal j;  // outlives the runtime, whose shutdown still writes to it
    Runtime rt;
    SceneObject* a = rt.GetWorld().CreateObject("A");
    SceneObject* b = rt.GetWorld().CreateObject("B");
    auto* sw = a->AddComponent<Switcher>();
    AddRecorder(*b, j, "b");
    // Gets the first-frame hooks out of the way while the switcher still has nothing to do.
    rt.Frame(kFrame);
    j.clear();
    sw->victim = b;
    sw->spawnParent = a;
    sw->journal = &j;
    rt.Frame(kFrame);
    // b was removed before its turn; the newcomer waits for its first frame in the next frame.
    EXPECT_FALSE(Has(j, "b:frame"));
    // The newcomer is enabled at once, in the middle of the walk, but must not be visited by that
    // same walk.
    EXPECT_TRUE(Has(j, "n:enable"));
    EXPECT_FALSE(Has(j, "n:frame"));
    rt.Frame(kFrame);
    EXPECT_TRUE(Has(j, "n:first"));
    EXPECT_TRUE(Has(j, "n:frame"));
}

namespace {
struct Stepper : Component {
    int frames = 0, steps = 0;
    void OnFrame() override { ++frames; }
    void OnPhysicsStep() override { ++steps; }
};
// A check for hooks declared directly in the class would miss these, so the hook mask has to take
// in overrides from the base.
struct InheritsStepper : Stepper {};  // declares no hook itself
struct Quiet : Component {};
}  // namespace

// Each per-frame hook walks only the components whose type has it, inherited overrides included.
TEST(Lifecycle, HooksReachComponentsThatHaveThemInheritedOrNot) {
    static_assert(Component::HooksOf<Quiet>() == 0);
    static_assert(Component::HooksOf<InheritsStepper>() == (Component::kHookFrame | Component::kHookPhysicsStep));
    Runtime rt;
    SceneObject* o = rt.GetWorld().CreateObject("O");
    auto* s = o->AddComponent<InheritsStepper>();
    o->AddComponent<Quiet>();
    auto* unknown = static_cast<Stepper*>(o->AddComponent(std::make_unique<Stepper>()));  // type unseen: all hooks
    // Quiet is counted although it has no hooks: the number covers enabled components, not entries
    // in a hook list.
    EXPECT_EQ(rt.GetWorld().LiveComponentCount(), 3u);
    // A frame of exactly one fixed step gives one physics step, so both counters reach 3.
    for (int i = 0; i < 3; ++i) rt.Frame(Time::kFixedStep);
    EXPECT_EQ(s->frames, 3);
    EXPECT_EQ(s->steps, 3);
    EXPECT_EQ(unknown->frames, 3);
    s->SetEnabled(false);
    EXPECT_EQ(rt.GetWorld().LiveComponentCount(), 2u);
    rt.Frame(Time::kFixedStep);
    EXPECT_EQ(s->frames, 3);
    s->SetEnabled(true);
    rt.Frame(Time::kFixedStep);
    // 4 and not 5: the frame that ran while it was disabled is not made up for.
    EXPECT_EQ(s->frames, 4);
}

TEST(Lifecycle, DestroyTakesEffectAtEndOfFrameAndRunsHooksOnce) {
    Journal j;  // outlives the runtime, whose shutdown still writes to it
    Runtime rt;
    SceneObject* o = rt.GetWorld().CreateObject("O");
    SceneObject* child = rt.GetWorld().CreateObject("C", o);
    AddRecorder(*o, j, "o");
    AddRecorder(*child, j, "c");
    Ref<SceneObject> ref(o), childRef(child);
    rt.GetWorld().Destroy(o);
    // A second request in the same frame must do nothing more, so the destroy hook is still
    // counted once.
    rt.GetWorld().Destroy(o);
    EXPECT_TRUE(ref.Get());  // still there until the end of the frame
    rt.Frame(kFrame);
    EXPECT_FALSE(ref.Get());
    EXPECT_FALSE(childRef.Get());
    EXPECT_EQ(std::count(j.begin(), j.end(), "o:destroy"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "c:destroy"), 1);
    // The child is disabled before the parent's destroy hook runs, so that hook never sees a child
    // still enabled.
    EXPECT_LT(IndexOf(j, "c:disable"), IndexOf(j, "o:destroy"));
}

TEST(Lifecycle, DestroyWithDelayFollowsScaledTime) {
    Runtime rt;
    SceneObject* o = rt.GetWorld().CreateObject("O");
    Ref<SceneObject> ref(o);
    rt.GetWorld().Destroy(o, 0.5f);
    for (int i = 0; i < 20; ++i) rt.Frame(kFrame);
    EXPECT_TRUE(ref.Get());
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 60; ++i) rt.Frame(kFrame);
    EXPECT_TRUE(ref.Get());
    Time::SetTimeScale(1.0f);
    // 20 frames gave about 0.33 seconds and the 60 at scale zero added nothing; these 12 add 0.2,
    // which makes about 0.53 and passes the 0.5 delay.
    for (int i = 0; i < 12; ++i) rt.Frame(kFrame);
    EXPECT_FALSE(ref.Get());
}

TEST(Lifecycle, ReparentingUnderInactiveParentDisables) {
    Journal j;  // outlives the runtime, whose shutdown still writes to it
    Runtime rt;
    SceneObject* off = rt.GetWorld().CreateObject("Off");
    off->SetActive(false);
    SceneObject* o = rt.GetWorld().CreateObject("O");
    AddRecorder(*o, j, "o");
    o->Transform().SetPosition({1, 2, 3});
    off->Transform().SetPosition({10, 0, 0});
    j.clear();
    // The world position is kept, so the local one is worked out anew: 1 - 10 = -9 on x.
    o->Transform().SetParent(&off->Transform());
    EXPECT_EQ(j, (Journal{"o:disable"}));
    EXPECT_NEAR(o->Transform().Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(o->Transform().LocalPosition().x, -9.0f, 1e-5f);
    EXPECT_EQ(rt.GetWorld().FindPath("Off/O"), o);
}

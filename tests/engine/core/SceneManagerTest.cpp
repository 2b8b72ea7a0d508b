/*
 * Checks how scenes are loaded, swapped and refused, using an in-memory scene source instead of
 * files. Load only queues the change, so the tests run a frame before they look at the World.
 * LoadAsync spreads the work over frames and can be held back before activation. The last test
 * skips the manager and attaches roots to the World directly.
 */
#include <gtest/gtest.h>

#include <map>

#include "Recorder.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Scenes made of named empty roots; "Broken" exists but cannot be built.
class FakeSource : public SceneSource {
public:
    std::map<std::string, std::vector<std::string>> scenes{
        {"A", {"A1", "A2"}}, {"B", {"B1"}}, {"Broken", {}}};
    // True for "Broken" as well, so Load accepts that scene and the failure comes later, from
    // Build.
    bool Exists(const std::string& name) const override { return scenes.count(name) > 0; }
    std::optional<std::vector<std::unique_ptr<SceneObject>>> Build(const std::string& name) override {
        if (name == "Broken") {
            Log::Error("Broken.json: bad");
            return std::nullopt;
        }
        std::vector<std::unique_ptr<SceneObject>> roots;
        for (const auto& n : scenes.at(name)) roots.push_back(std::make_unique<SceneObject>(n));
        return roots;
    }
};
}  // namespace

TEST(Scenes, SceneChangeKeepsSurvivorsAndReplacesTheRest) {
    Runtime rt;
    FakeSource src;
    rt.Scenes().SetSource(&src);
    ASSERT_TRUE(rt.Scenes().Load("A"));
    EXPECT_EQ(rt.GetWorld().Roots().size(), 0u);  // at the end of the frame
    rt.Frame(kFrame);
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "A");
    SceneObject* keeper = rt.GetWorld().CreateObject("Keeper");
    rt.Scenes().KeepAcrossScenes(keeper);
    // A Ref rather than a raw pointer, because A1 is destroyed by the scene change and is asked
    // about afterwards.
    Ref<SceneObject> a1(rt.GetWorld().FindPath("A1"));
    ASSERT_TRUE(a1);
    rt.Scenes().Load("B");
    rt.Frame(kFrame);
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "B");
    EXPECT_FALSE(a1);
    EXPECT_NE(rt.GetWorld().FindPath("Keeper"), nullptr);
    EXPECT_NE(rt.GetWorld().FindPath("B1"), nullptr);
}

TEST(Scenes, MissingOrBrokenSceneLeavesTheRunningSceneIntact) {
    Runtime rt;
    FakeSource src;
    rt.Scenes().SetSource(&src);
    rt.Scenes().Load("A");
    rt.Frame(kFrame);
    // Starts after the good load, so just the errors of the three bad ones are counted.
    CaptureSink log;
    EXPECT_FALSE(rt.Scenes().Load("Nowhere"));
    EXPECT_FALSE(rt.Scenes().Load(""));
    // Accepted because the scene exists. Build fails during the next frame, and by then scene A
    // must not have been torn down.
    EXPECT_TRUE(rt.Scenes().Load("Broken"));
    rt.Frame(kFrame);
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "A");
    EXPECT_NE(rt.GetWorld().FindPath("A2"), nullptr);
    // One of the four lines is written by FakeSource when Build fails; the engine writes the other
    // three.
    EXPECT_EQ(log.CountSeverity(Severity::Error), 4u);
}

TEST(Scenes, AsyncLoadReportsProgressThenActivates) {
    Runtime rt;
    FakeSource src;
    rt.Scenes().SetSource(&src);
    rt.Scenes().Load("A");
    rt.Frame(kFrame);
    auto op = rt.Scenes().LoadAsync("B");
    // Holds the finished load at 0.9, with scene A still active, until the flag is set again.
    op->allowActivation = false;
    std::vector<float> progress;
    // Six frames are enough to reach the cap, and the samples may rise or stand still but not
    // fall.
    for (int i = 0; i < 6; ++i) {
        rt.Frame(kFrame);
        progress.push_back(op->Progress());
    }
    EXPECT_FALSE(op->IsDone());
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.front(), 0.0f);
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "A");
    op->allowActivation = true;
    rt.Frame(kFrame);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(rt.Scenes().ActiveSceneName(), "B");
}

TEST(Scenes, LoadedSceneIsLinkedBeforeAnyHookRuns) {
    // A component created in the first root can already find the last root.
    struct Finder : Component {
        bool found = false;
        // The answer is stored while the hook runs. Looking for "Last" after AttachRoots would
        // succeed even if the hook had run too early.
        void OnCreate() override { found = World::Current().FindPath("Last") != nullptr; }
    };
    Runtime rt;
    std::vector<std::unique_ptr<SceneObject>> roots;
    roots.push_back(std::make_unique<SceneObject>("First"));
    auto* f = roots.back()->AddComponent<Finder>();
    roots.push_back(std::make_unique<SceneObject>("Last"));
    // The vector gives up ownership, but the objects themselves do not move, so f stays valid.
    rt.GetWorld().AttachRoots(std::move(roots));
    EXPECT_TRUE(f->found);
}

// Change watching on transforms: a watched transform is queued once per change of its world pose,
// whoever moved it (itself, an ancestor, a reparent), and never left dangling in the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

using namespace engine;

namespace {

size_t Count(const std::vector<Transform*>& list, const Transform& t) {
    return static_cast<size_t>(std::count(list.begin(), list.end(), &t));
}

class TransformWatch : public ::testing::Test {
protected:
    TransformWatch() {
        root = world.CreateObject("Root");
        middle = world.CreateObject("Middle", root);  // left unwatched
        leaf = world.CreateObject("Leaf", middle);
        leaf->Transform().SetChangeList(&changed);
        Drain();
    }
    ~TransformWatch() override {
        // Watchers stop watching before their list goes.
        for (SceneObject* o : {root, middle, leaf})
            if (o) o->Transform().SetChangeList(nullptr);
    }
    // What a watcher does: take the queue and read each pose.
    std::vector<Transform*> Drain() {
        std::vector<Transform*> out;
        Transform::TakeChanged(changed, out);
        for (Transform* t : out) t->LocalToWorld();
        return out;
    }

    Runtime runtime;
    World& world = runtime.GetWorld();
    std::vector<Transform*> changed;
    SceneObject* root = nullptr;
    SceneObject* middle = nullptr;
    SceneObject* leaf = nullptr;
};

TEST_F(TransformWatch, StartsQueuedThenQueuesOncePerChangeFromAnyAncestor) {
    Transform& t = leaf->Transform();
    EXPECT_TRUE(changed.empty()) << "the fixture drained the first read";

    struct Case {
        const char* what;
        std::function<void()> move;
    };
    const Case cases[] = {
        {"itself", [&] { t.SetLocalPosition(Vec3(1, 0, 0)); }},
        {"its unwatched parent", [&] { middle->Transform().SetLocalPosition(Vec3(0, 2, 0)); }},
        {"the root, twice without a read in between",
         [&] {
             root->Transform().SetPosition(Vec3(5, 0, 0));
             root->Transform().SetPosition(Vec3(6, 0, 0));
         }},
        {"a scale above it", [&] { root->Transform().SetLocalScale(Vec3(2.0f)); }},
        {"a reparent", [&] { t.SetParent(&root->Transform()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.move();
        EXPECT_EQ(Count(changed, t), 1u) << "queued once however many moves";
        const auto out = Drain();
        EXPECT_EQ(Count(out, t), 1u);
        EXPECT_TRUE(changed.empty());
    }
    // A move after a drain whose pose was read queues again; nothing moved, nothing queued.
    EXPECT_TRUE(Drain().empty());
    root->Transform().SetPosition(Vec3(0, 0, 9));
    EXPECT_EQ(Count(changed, t), 1u);
    EXPECT_NEAR(t.Position().z, 9.0f, 1e-5f);
}

TEST_F(TransformWatch, SettingThePoseItAlreadyHasChangesNothing) {
    Transform& r = root->Transform();
    Transform& t = leaf->Transform();
    r.SetLocalPose(Vec3(1, 2, 3), EulerDegrees(Vec3(0, 90, 0)));
    r.SetLocalScale(Vec3(2.0f));
    Drain();
    const uint64_t rootVersion = r.Version(), leafVersion = t.Version();
    r.SetLocalPosition(r.LocalPosition());
    r.SetLocalRotation(r.LocalRotation());
    r.SetLocalPose(r.LocalPosition(), r.LocalRotation());
    r.SetLocalScale(r.LocalScale());
    EXPECT_EQ(r.Version(), rootVersion);
    EXPECT_EQ(t.Version(), leafVersion);
    EXPECT_TRUE(changed.empty());
    // Any real difference still counts, however small.
    r.SetLocalPosition(r.LocalPosition() + Vec3(0, 0, 1e-4f));
    EXPECT_EQ(Count(changed, t), 1u);
    EXPECT_GT(t.Version(), leafVersion);
}

TEST_F(TransformWatch, UnwatchedOrDestroyedTransformsLeaveTheList) {
    leaf->Transform().SetPosition(Vec3(1, 2, 3));
    ASSERT_EQ(changed.size(), 1u);
    leaf->Transform().SetChangeList(nullptr);
    EXPECT_TRUE(Drain().empty());
    root->Transform().SetPosition(Vec3(4, 0, 0));
    EXPECT_TRUE(changed.empty()) << "an unwatched transform is never queued";

    // Queued, then its object is destroyed before anyone drains: the list must not keep it.
    leaf->Transform().SetChangeList(&changed);
    Drain();
    root->Transform().SetPosition(Vec3(8, 0, 0));
    ASSERT_EQ(changed.size(), 1u);
    world.DestroyNow(middle);
    middle = leaf = nullptr;
    EXPECT_TRUE(Drain().empty());
}

}  // namespace

// Children are kept in order however many there are (the first few live inside the transform).
TEST(TransformChildren, KeepHierarchyOrderThroughSpillingRemovalAndReparenting) {
    Runtime runtime;
    World& world = runtime.GetWorld();
    SceneObject* parent = world.CreateObject("Parent");
    SceneObject* other = world.CreateObject("Other");
    std::vector<SceneObject*> kids;
    for (int i = 0; i < 9; ++i) kids.push_back(world.CreateObject("Kid" + std::to_string(i), parent));
    auto names = [](const Transform& t) {
        std::string s;
        for (Transform* c : t.Children()) s += c->Object().Name().substr(3);
        return s;
    };
    EXPECT_EQ(names(parent->Transform()), "012345678");
    kids[2]->Transform().SetParent(&other->Transform());
    kids[7]->Transform().SetParent(&other->Transform());
    world.DestroyNow(kids[0]);
    EXPECT_EQ(names(parent->Transform()), "134568");
    EXPECT_EQ(names(other->Transform()), "27");
    EXPECT_EQ(kids[5]->Transform().SiblingIndex(), 3u);
    EXPECT_EQ(&parent->Transform().Child(5), &kids[8]->Transform());
    kids[7]->Transform().SetParent(&parent->Transform());
    EXPECT_EQ(names(parent->Transform()), "1345687");
    // A move of the parent reaches every child, inline or not.
    parent->Transform().SetPosition(Vec3(0, 5, 0));
    for (Transform* c : parent->Transform().Children()) EXPECT_NEAR(c->Position().y, 5.0f, 1e-5f);
}

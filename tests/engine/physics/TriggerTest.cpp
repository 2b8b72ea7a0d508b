// Trigger enter and exit, and who sets triggers off.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class TriggerTest : public PhysicsTest {
protected:
    // A trigger volume at the origin with a recorder, and a kinematic ball that walks through it.
    void SetUp() override {
        zone = Box("Zone", Vec3(0), Vec3(2), Layers::kDefault, true);
        zoneLog = zone->Object().AddComponent<ContactRecorder>();
        ball = Sphere("Ball", Vec3(-5, 0, 0), 0.5f);
        body = ball->Object().AddComponent<RigidBody>();
        body->SetIsKinematic(true);
        ballLog = ball->Object().AddComponent<ContactRecorder>();
    }
    void MoveBall(float x) {
        ball->Object().Transform().SetPosition(Vec3(x, 0, 0));
        Steps(1);
    }
    BoxCollider* zone = nullptr;
    SphereCollider* ball = nullptr;
    RigidBody* body = nullptr;
    ContactRecorder* zoneLog = nullptr;
    ContactRecorder* ballLog = nullptr;
};

TEST_F(TriggerTest, OneEnterPerEntryAndAgainAfterLeaving) {
    MoveBall(-3);
    EXPECT_EQ(zoneLog->enters, 0);
    for (float x : {-1.4f, -0.5f, 0.0f, 0.5f, 1.0f}) MoveBall(x);  // in, staying in
    EXPECT_EQ(zoneLog->enters, 1);
    EXPECT_EQ(ballLog->enters, 1) << "both sides hear it";
    EXPECT_EQ(zoneLog->events.front(), "enter Ball");
    EXPECT_EQ(ballLog->events.front(), "enter Zone");
    MoveBall(3);
    EXPECT_EQ(zoneLog->exits, 1);
    MoveBall(3.5f);
    EXPECT_EQ(zoneLog->exits, 1);
    MoveBall(0);
    EXPECT_EQ(zoneLog->enters, 2) << "entering again reports again";
    // Touching only the bounds of the sphere is not entering: at x = 1.4 the sphere's box reaches
    // the zone's corner region but the shapes are apart diagonally.
    MoveBall(5);
    ball->Object().Transform().SetPosition(Vec3(1.45f, 1.45f, 0));
    Steps(1);
    EXPECT_EQ(zoneLog->enters, 2);
}

TEST_F(TriggerTest, StaticCollidersDoNotSetTriggersOffButControllersDo) {
    Box("Wall", Vec3(0.5f, 0, 0), Vec3(1));  // static, overlapping the zone
    Steps(2);
    EXPECT_EQ(zoneLog->enters, 0);

    SceneObject* player = Make("Player", Vec3(0, 0, -6), 1);
    auto* cc = player->AddComponent<CharacterController>();
    cc->SetHeight(2.0f);
    cc->SetRadius(0.4f);
    Steps(1);
    player->Transform().SetPosition(Vec3(0, 0, -0.5f));
    Steps(1);
    EXPECT_EQ(zoneLog->enters, 1);
    EXPECT_EQ(zoneLog->events.back(), "enter Player");
}

TEST_F(TriggerTest, DisabledAndDestroyedCollidersLeaveQuietly) {
    MoveBall(0);
    ASSERT_EQ(zoneLog->enters, 1);
    ball->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(zoneLog->exits, 0);
    ball->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(zoneLog->enters, 2) << "back in the world, inside the zone";
    runtime.GetWorld().Destroy(&ball->Object());
    Steps(3);
    EXPECT_EQ(zoneLog->enters, 2);
}

TEST_F(TriggerTest, AChildColliderReportsToItsBodyToo) {
    // A kinematic body whose sphere sits on a child object.
    SceneObject* rig = Make("Rig", Vec3(-6, 0, 0));
    rig->AddComponent<RigidBody>()->SetIsKinematic(true);
    auto* rigLog = rig->AddComponent<ContactRecorder>();
    SceneObject* hand = runtime.GetWorld().CreateObject("Hand", rig);
    hand->AddComponent<SphereCollider>()->SetRadius(0.3f);
    auto* handLog = hand->AddComponent<ContactRecorder>();
    Steps(1);
    rig->Transform().SetPosition(Vec3(0, 0, 0));
    Steps(1);
    EXPECT_EQ(handLog->enters, 1);
    EXPECT_EQ(rigLog->enters, 1);
    EXPECT_EQ(zoneLog->enters, 1);
    EXPECT_EQ(zoneLog->events.back(), "enter Hand");
}

TEST_F(TriggerTest, TwoTriggersMeetOnceWhicheverWasMadeFirst) {
    // A moving trigger blade and a still trigger post, made in either order, far from the zone;
    // the blade also changes layer and is switched off and on while inside.
    for (bool bladeFirst : {true, false}) {
        SCOPED_TRACE(bladeFirst ? "blade made first" : "post made first");
        const float z = bladeFirst ? 20.0f : 40.0f;
        BoxCollider* blade = nullptr;
        BoxCollider* post = nullptr;
        auto makeBlade = [&] {
            blade = Box("Blade", Vec3(-8, 0, z), Vec3(0.4f, 0.4f, 1.2f), Layers::kDefault, true);
            blade->Object().AddComponent<RigidBody>()->SetIsKinematic(true);
        };
        auto makePost = [&] { post = Box("Post", Vec3(0, 0, z), Vec3(0.5f, 3, 0.5f), Layers::kDefault, true); };
        if (bladeFirst) {
            makeBlade();
            makePost();
        } else {
            makePost();
            makeBlade();
        }
        auto* bladeLog = blade->Object().AddComponent<ContactRecorder>();
        auto* postLog = post->Object().AddComponent<ContactRecorder>();
        Transform& t = blade->Object().Transform();
        // A fast approach: the blade's grown leaf runs ahead of it, its own box is still apart.
        for (float x : {-6.0f, -4.0f, -2.0f, -0.9f}) {
            t.SetPosition(Vec3(x, 0, z));
            Steps(1);
        }
        EXPECT_EQ(postLog->enters, 0) << "the blade's own box is 0.45 m short of the post";
        for (float x : {-0.2f, 0.0f, 0.2f}) {
            t.SetPosition(Vec3(x, 0, z));
            Steps(1);
        }
        EXPECT_EQ(postLog->enters, 1);
        EXPECT_EQ(bladeLog->enters, 1);
        blade->Object().SetLayer(Layers::kIgnoreRaycast);
        Steps(2);
        EXPECT_EQ(postLog->enters, 1) << "the same pair under another layer";
        EXPECT_EQ(postLog->exits, 0);
        blade->SetEnabled(false);
        Steps(1);
        blade->SetEnabled(true);
        Steps(1);
        EXPECT_EQ(postLog->enters, 2) << "back in the world, inside the post";
        t.SetPosition(Vec3(6, 0, z));
        Steps(1);
        EXPECT_EQ(postLog->exits, 1);
        EXPECT_EQ(bladeLog->exits, 1);
        runtime.GetWorld().Destroy(&blade->Object());
        Steps(2);
        EXPECT_EQ(zoneLog->enters, 0) << "nothing came near the zone";
    }
}

}  // namespace
}  // namespace physics_test

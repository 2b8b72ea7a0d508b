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

}  // namespace
}  // namespace physics_test

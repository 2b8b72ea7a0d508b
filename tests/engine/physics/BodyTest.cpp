// Rigid bodies: gravity, kinematic switching, freezing, forces, collision enter, joints.
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/Joint.h"

namespace physics_test {
namespace {

// Drops, pushes, freezes and joins rigid bodies in small scenes and compares the outcome with
// hand-worked motion. Crate gives a one-metre box a body, so a crate at rest on the floor has its
// centre at y = 0.5. A test sets a body up, calls Steps to run frames of 0.02 s, then reads the
// pose from the object's transform and the speed from the body. Expected falls use gravity of
// 9.81, with tolerances wide enough for stepwise integration.
class BodyTest : public PhysicsTest {
protected:
    RigidBody* Crate(const std::string& name, const Vec3& pos, float mass = 1.0f) {
        BoxCollider* b = Box(name, pos, Vec3(1));
        auto* rb = b->Object().AddComponent<RigidBody>();
        rb->SetMass(mass);
        return rb;
    }
};

TEST_F(BodyTest, DynamicBodyFallsAndRestsOnTheFloorWithOneCollisionEnter) {
    Floor();
    RigidBody* rb = Crate("Crate", Vec3(0, 3, 0));
    auto* rec = rb->Object().AddComponent<ContactRecorder>();
    auto* floorRec = runtime.GetWorld().FindPath("Floor")->AddComponent<ContactRecorder>();
    // Ten steps are 0.2 s: the crate has dropped about 0.2 m and moves at about 2 m/s. It has 2.5
    // m to fall before it touches anything, so no collision may be recorded yet.
    Steps(10);
    EXPECT_LT(rb->Object().Transform().Position().y, 3.0f - 0.1f);
    EXPECT_LT(rb->Velocity().y, -1.0f);
    EXPECT_EQ(rec->collisions, 0);
    // The 2.5 m fall takes about 0.71 s, or 36 steps, so most of this run is spent in resting
    // contact.
    Steps(100);
    EXPECT_NEAR(rb->Object().Transform().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(rec->collisions, 1) << "resting contact is not a new collision";
    EXPECT_EQ(floorRec->collisions, 1);
    ASSERT_FALSE(rec->collisionList.empty());
    const Collision& c = rec->collisionList.front();
    EXPECT_EQ(c.object->Name(), "Floor");
    EXPECT_EQ(c.thisCollider, rb->Object().GetComponent<Collider>());
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_GT(c.contacts.front().normal.y, 0.9f) << "points from the floor toward the crate";
    // The value is the other object's velocity minus this one's: 0 - (-7) gives about +7 m/s after
    // a fall of 2.5 m.
    EXPECT_GT(c.relativeVelocity.y, 1.0f) << "the floor approaches the crate from below";
    EXPECT_EQ(floorRec->collisionList.front().rigidbody, rb);
}

TEST_F(BodyTest, KinematicBodyIgnoresGravityUntilMadeDynamic) {
    RigidBody* rb = Crate("Crate", Vec3(0, 5, 0));
    rb->SetIsKinematic(true);
    Steps(25);
    EXPECT_NEAR(rb->Object().Transform().Position().y, 5.0f, 1e-5f);
    // Moved by game code, it stays where it was put.
    rb->Object().Transform().SetPosition(Vec3(1, 6, 0));
    Steps(5);
    EXPECT_NEAR(rb->Object().Transform().Position().y, 6.0f, 1e-5f);
    rb->SetIsKinematic(false);
    rb->AddForce(Vec3(0, 0, 2), ForceMode::VelocityChange);  // right after the switch, as a ragdoll does
    // Read before any step, so the change must show at once, and VelocityChange adds the vector
    // without dividing by the mass.
    EXPECT_NEAR(rb->Velocity().z, 2.0f, 1e-4f);
    Steps(25);
    const Vec3 p = rb->Object().Transform().Position();
    // Free fall for 0.5 s covers 1.226 m, giving y = 4.774. Adding gravity to the velocity before
    // each of 25 moves gives 1.275 m instead, well inside the tolerance. Along z, 2 m/s covers 1
    // m.
    EXPECT_NEAR(p.y, 6.0f - 0.5f * 9.81f * 0.5f * 0.5f, 0.15f);
    EXPECT_NEAR(p.z, 1.0f, 0.05f);
}

TEST_F(BodyTest, FrozenAxesDoNotMove) {
    RigidBody* all = Crate("All", Vec3(0, 5, 0));
    all->SetConstraints(BodyConstraints::FreezeAll);
    RigidBody* onlyY = Crate("OnlyY", Vec3(5, 5, 0));
    onlyY->SetConstraints(BodyConstraints::FreezePositionY);
    // The upward 3 m/s must have no effect on the frozen axis, while 1 m/s along x for 50 steps
    // carries the crate from 5 to 6.
    onlyY->SetVelocity(Vec3(1, 3, 0));
    all->AddForce(Vec3(3, 3, 3), ForceMode::Impulse);
    all->AddTorque(Vec3(5, 5, 5), ForceMode::Impulse);
    Steps(50);
    EXPECT_NEAR(glm::length(all->Object().Transform().Position() - Vec3(0, 5, 0)), 0.0f, 1e-4f);
    // A quaternion and its negative are the same rotation, hence the absolute value; the
    // constructor takes w first, so this is the identity.
    EXPECT_NEAR(std::abs(glm::dot(all->Object().Transform().Rotation(), Quat(1, 0, 0, 0))), 1.0f, 1e-5f);
    EXPECT_NEAR(onlyY->Object().Transform().Position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(onlyY->Object().Transform().Position().x, 6.0f, 0.05f) << "other axes still move";
    // Freezing a moving body stops it at once.
    all->SetConstraints(0);
    Steps(10);
    all->SetConstraints(BodyConstraints::FreezePosition);
    // Taken before the next step: a body that kept its falling speed of about 2 m/s would be some
    // 0.4 m away after ten steps.
    const Vec3 held = all->Object().Transform().Position();
    Steps(10);
    EXPECT_NEAR(glm::length(all->Object().Transform().Position() - held), 0.0f, 1e-4f);
}

TEST_F(BodyTest, ForceModesScaleWithMassAsDocumented) {
    struct Case {
        ForceMode mode;
        float expectedVz;  // after one step, mass 2, vector (0, 0, 4)
    };
    // Force and Acceleration act over the 0.02 s step, Impulse and VelocityChange act whole; Force
    // and Impulse are divided by the mass. The results are 0.04, 0.08, 2 and 4 m/s, far enough
    // apart for a tolerance of 1e-4 to tell the modes from each other.
    const Case cases[] = {
        {ForceMode::Force, 4.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 4.0f * 0.02f},
        {ForceMode::Impulse, 4.0f / 2.0f},
        {ForceMode::VelocityChange, 4.0f},
    };
    int i = 0;
    for (const Case& c : cases) {
        RigidBody* rb = Crate("Crate" + std::to_string(i), Vec3(static_cast<float>(i) * 3.0f, 10, 0), 2.0f);
        rb->SetUseGravity(false);
        rb->AddForce(Vec3(0, 0, 4), c.mode);
        Steps(1);
        EXPECT_NEAR(rb->Velocity().z, c.expectedVz, 1e-4f) << "mode " << static_cast<int>(c.mode);
        EXPECT_NEAR(rb->Velocity().y, 0.0f, 1e-6f) << "no gravity";
        runtime.GetWorld().DestroyNow(&rb->Object());
        ++i;
    }
}

TEST_F(BodyTest, CentreOfMassIsTheCollidersCentreUnlessGiven) {
    SceneObject* o = Make("Car", Vec3(0, 10, 0));
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(Vec3(2, 1, 4));
    box->SetCenter(Vec3(0, 1, 0));
    auto* rb = o->AddComponent<RigidBody>();
    EXPECT_NEAR(rb->CenterOfMass().y, 1.0f, 1e-5f);
    EXPECT_NEAR(rb->WorldCenterOfMass().y, 11.0f, 1e-4f);
    rb->SetCenterOfMass(Vec3(0, -0.5f, 0));
    EXPECT_NEAR(rb->WorldCenterOfMass().y, 9.5f, 1e-4f);
    // If the centre of mass were written into the transform as the object's position, the
    // difference below would come out as 0 instead of -0.5.
    Steps(5);
    EXPECT_NEAR(rb->WorldCenterOfMass().y - o->Transform().Position().y, -0.5f, 1e-3f)
        << "the object keeps its place relative to the centre of mass while falling";
}

TEST_F(BodyTest, BadMassLeavesTheBodyStaticWithOneErrorLine) {
    // Cleared so the counts hold just what this body causes. They are not reset again, so the bad
    // mass makes 1 and the NaN velocity makes 2.
    log.Clear();
    RigidBody* rb = Crate("Crate", Vec3(0, 5, 0), 0.0f);
    Steps(10);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
    EXPECT_NEAR(rb->Object().Transform().Position().y, 5.0f, 1e-5f);
    rb->SetMass(3.0f);
    Steps(10);
    EXPECT_LT(rb->Object().Transform().Position().y, 5.0f);
    rb->SetVelocity(Vec3(std::nanf(""), 0, 0));
    EXPECT_EQ(log.CountSeverity(Severity::Error), 2u);
    EXPECT_TRUE(IsFinite(rb->Velocity()));
}

TEST_F(BodyTest, VelocityGivenBeforeTheBodyIsDynamicIsKept) {
    // A projectile: velocity set while the body is kinematic, then released.
    RigidBody* rb = Crate("Shot", Vec3(0, 5, 0));
    rb->SetUseGravity(false);
    rb->SetIsKinematic(true);
    rb->SetVelocity(Vec3(0, 0, 10));
    Steps(2);
    EXPECT_NEAR(rb->Object().Transform().Position().z, 0.0f, 1e-5f);
    rb->SetIsKinematic(false);
    Steps(5);
    EXPECT_NEAR(rb->Object().Transform().Position().z, 1.0f, 1e-3f);
}

TEST_F(BodyTest, TeleportedDynamicBodyKeepsItsNewPlace) {
    RigidBody* rb = Crate("Crate", Vec3(0, 5, 0));
    rb->SetUseGravity(false);
    Steps(2);
    // This writes to the transform of a body that is already being simulated. The step must take
    // the new place over; if the body's own old pose were written back instead, x would return to
    // 0.
    rb->Object().Transform().SetPosition(Vec3(20, 5, 0));
    Steps(2);
    EXPECT_NEAR(rb->Object().Transform().Position().x, 20.0f, 1e-4f);
    rb->MovePosition(Vec3(-20, 5, 0));
    Steps(1);
    EXPECT_NEAR(rb->Object().Transform().Position().x, -20.0f, 1e-4f);
}

TEST_F(BodyTest, ParentAndChildBodiesAreWrittenParentFirst) {
    // A two-bone chain falling freely: the child's world pose must come from its own body.
    SceneObject* hip = Make("Hip", Vec3(0, 10, 0));
    hip->AddComponent<SphereCollider>()->SetRadius(0.2f);
    auto* hipBody = hip->AddComponent<RigidBody>();
    SceneObject* knee = runtime.GetWorld().CreateObject("Knee", hip);
    knee->Transform().SetLocalPosition(Vec3(3, 0, 0));
    knee->AddComponent<SphereCollider>()->SetRadius(0.2f);
    auto* kneeBody = knee->AddComponent<RigidBody>();
    kneeBody->SetUseGravity(false);
    hipBody->SetVelocity(Vec3(0, 0, 1));
    // In 0.4 s the hip falls about 0.8 m. Were the knee's pose written first, placing the hip
    // afterwards would carry its child along, and the knee would end near y = 9.2 instead of 10.
    Steps(20);
    EXPECT_NEAR(knee->Transform().Position().y, 10.0f, 1e-3f) << "the child floats, unmoved by its falling parent";
    EXPECT_NEAR(knee->Transform().Position().x, 3.0f, 1e-3f);
    EXPECT_LT(hip->Transform().Position().y, 9.5f);
}

TEST_F(BodyTest, JointKeepsAHangingBodyAtItsDistance) {
    struct Case {
        JointKind kind;
        const char* what;
    };
    for (const Case& c : {Case{JointKind::ConeTwist, "cone twist"}, Case{JointKind::Hinge, "hinge"},
                          Case{JointKind::Fixed, "fixed"}}) {
        SCOPED_TRACE(c.what);
        SceneObject* anchor = Make("Anchor", Vec3(0, 10, 0));
        anchor->AddComponent<SphereCollider>()->SetRadius(0.1f);
        anchor->AddComponent<RigidBody>()->SetIsKinematic(true);
        SceneObject* bob = Make("Bob", Vec3(2, 10, 0));
        bob->AddComponent<SphereCollider>()->SetRadius(0.2f);
        bob->AddComponent<RigidBody>();
        auto* joint = bob->AddComponent<Joint>();
        joint->kind = c.kind;
        joint->axis = Vec3(0, 0, 1);
        joint->swingAxis = Vec3(0, 1, 0);
        joint->anchor = Vec3(-2, 0, 0);  // at the anchor's centre
        // Limits of 170 degrees leave the bob free to swing past its lowest point, which is 90
        // degrees from where it starts.
        joint->lowTwistLimit = -170;
        joint->highTwistLimit = 170;
        joint->swing1Limit = joint->swing2Limit = 170;
        joint->connectedBody = anchor->GetComponent<RigidBody>();
        // The settings are plain fields written one by one, so Rebuild comes after the last of
        // them, the connected body included.
        joint->Rebuild();
        EXPECT_TRUE(joint->IsConnected());
        Steps(60);
        const float dist = glm::length(bob->Transform().Position() - Vec3(0, 10, 0));
        EXPECT_NEAR(dist, 2.0f, 0.1f);
        if (c.kind == JointKind::Fixed)
            EXPECT_NEAR(bob->Transform().Position().y, 10.0f, 0.1f);
        else
            EXPECT_LT(bob->Transform().Position().y, 9.0f) << "it swings down";
        // The bob carries the joint, so it goes before the anchor whose body the joint refers to.
        runtime.GetWorld().DestroyNow(bob);
        runtime.GetWorld().DestroyNow(anchor);
    }
    // A joint without a body on its object explains itself once.
    log.Clear();
    Make("Lonely", Vec3(0))->AddComponent<Joint>();
    Steps(3);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 1u);
}

// Kinematic bodies stay out of the simulation until a dynamic body comes near, so crowds of
// animated hit boxes cost the step nothing; near one they behave as before.
TEST_F(BodyTest, KinematicBodiesAreSimulatedOnlyWhileADynamicBodyIsNear) {
    Floor();
    std::vector<RigidBody*> posts;
    for (int i = 0; i < 3; ++i) {
        posts.push_back(Crate("Post" + std::to_string(i), Vec3(10.0f * static_cast<float>(i), 0.5f, 0)));
        posts.back()->SetIsKinematic(true);
    }
    auto* rec = posts[1]->Object().AddComponent<ContactRecorder>();
    Steps(1);
    EXPECT_EQ(physics->SimulatedBodyCount(), 0u);

    // Dropped over the middle post, whose top is at y = 1, so it rests with its centre at 1.5. The
    // other two posts, 10 m to either side, must stay out of the count.
    RigidBody* crate = Crate("Crate", Vec3(10, 3, 0));
    Steps(100);
    EXPECT_EQ(physics->SimulatedBodyCount(), 2u) << "the crate and the post under it";
    EXPECT_NEAR(crate->Object().Transform().Position().y, 1.5f, 0.05f) << "rests on the post";
    EXPECT_EQ(rec->collisions, 1);

    runtime.GetWorld().DestroyNow(&crate->Object());
    Steps(60);
    EXPECT_EQ(physics->SimulatedBodyCount(), 0u);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
}

TEST_F(BodyTest, AParkedKinematicBodyMovedIntoASleepingOneStillPushesIt) {
    Floor();
    RigidBody* crate = Crate("Crate", Vec3(0, 0.5f, 0));
    Steps(200);
    ASSERT_TRUE(crate->IsSleeping());
    RigidBody* paddle = Crate("Paddle", Vec3(-8, 0.5f, 0));
    paddle->SetIsKinematic(true);
    Steps(1);
    EXPECT_EQ(physics->SimulatedBodyCount(), 1u);
    for (int i = 0; i < 100; ++i) {
        // The paddle advances 0.1 m per step, or 5 m/s. The one-metre boxes meet when its centre
        // reaches x = -1, after 70 moves; the last 30 push the crate, and the paddle ends at x =
        // 2.
        paddle->Object().Transform().Translate(Vec3(0.1f, 0, 0));
        Steps(1);
    }
    EXPECT_GT(crate->Object().Transform().Position().x, 1.0f) << "pushed ahead of the paddle";
}

TEST_F(BodyTest, SleepSpeedsDecideWhenARestingBodySleeps) {
    Floor();
    RigidBody* usual = Crate("Usual", Vec3(0, 0.5f, 0));
    RigidBody* restless = Crate("Restless", Vec3(3, 0.5f, 0));
    restless->SetSleepSpeeds(0.0f, 0.0f);  // never slow enough
    RigidBody* bad = Crate("Bad", Vec3(-3, 0.5f, 0));
    bad->SetSleepSpeeds(std::nanf(""), -1.0f);  // falls back to the usual speeds
    Steps(200);
    EXPECT_TRUE(usual->IsSleeping());
    EXPECT_FALSE(restless->IsSleeping());
    EXPECT_TRUE(bad->IsSleeping());
}

}  // namespace
}  // namespace physics_test

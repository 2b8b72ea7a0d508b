// Character controller: ground, walls, steps, slopes, height changes and hit reports.
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// Moves a capsule character through small scenes and checks where it ends up and what it reports.
// Player places the object so that its position is the capsule's centre, and Feet turns that back
// into the height of the capsule's bottom. Walk alternates one Move with one physics step, so
// contacts and the scene advance together. The tests supply the downward motion themselves as part
// of each displacement. Many expected positions allow for the 0.02 skin kept between the capsule
// and a surface.
class ControllerTest : public PhysicsTest {
protected:
    // A 2 m capsule of radius 0.5 standing with its bottom at y = 0 (centre at 1).
    CharacterController* Player(const Vec3& feet = Vec3(0)) {
        SceneObject* o = Make("Player", feet + Vec3(0, 1, 0), 1);
        auto* cc = o->AddComponent<CharacterController>();
        cc->SetHeight(2.0f);
        cc->SetRadius(0.5f);
        cc->SetStepOffset(0.3f);
        cc->SetSlopeLimit(45.0f);
        cc->SetSkinWidth(0.02f);
        return cc;
    }
    static float Feet(const CharacterController* cc) {
        return cc->Object().Transform().Position().y - cc->Height() * 0.5f;
    }
    // Walks with a little downward push each step, as a player script does.
    void Walk(CharacterController* cc, const Vec3& velocity, int steps) {
        for (int i = 0; i < steps; ++i) {
            // Move takes a displacement, so the speed is multiplied by the step time. The 2 m/s
            // downward part becomes 0.04 m per step, enough to press the character onto the
            // ground.
            cc->Move((velocity + Vec3(0, -2.0f, 0)) * 0.02f);
            Steps(1);
        }
    }
    // A ramp rising along +Z at `degrees`, starting at z = 2, made of one box.
    void Ramp(float degrees) {
        const float len = 20.0f;
        const float a = glm::radians(degrees);
        // The centre is chosen so that the box's upper front edge lands at y = 0, z = 2 after the
        // turn, flush with the floor. At 20 degrees the centre is about (0, 2.95, 11.57). The
        // angle is negated below because a positive turn about X would lower the +Z end.
        SceneObject* o = Make("Ramp", Vec3(0, std::sin(a) * len * 0.5f - std::cos(a) * 0.5f,
                                           2.0f + std::cos(a) * len * 0.5f + std::sin(a) * 0.5f));
        o->Transform().SetEulerAngles(Vec3(-degrees, 0, 0));
        o->AddComponent<BoxCollider>()->SetSize(Vec3(6, 1, len));
    }
};

TEST_F(ControllerTest, StandsGroundedOnTheFloor) {
    Floor();
    CharacterController* cc = Player(Vec3(0, 0.5f, 0));
    for (int i = 0; i < 30; ++i) {
        cc->Move(Vec3(0, -9.81f * 0.02f, 0));
        Steps(1);
    }
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_TRUE(Any(cc->GetCollisionFlags() & CollisionFlags::Below));
    EXPECT_GE(Feet(cc), 0.0f);
    // The feet hover by about the skin width of 0.02, so the check allows up to 0.03 and nothing
    // below the floor.
    EXPECT_LE(Feet(cc), 0.03f);
    EXPECT_NEAR(cc->Velocity().y, 0.0f, 1e-3f);
    // Resting without a downward push still reads as grounded; a jump leaves the ground.
    cc->Move(Vec3(0));
    EXPECT_TRUE(cc->IsGrounded());
    cc->Move(Vec3(0, 0.5f, 0));
    EXPECT_FALSE(cc->IsGrounded());
    EXPECT_NEAR(Feet(cc), 0.5f, 0.03f);
}

TEST_F(ControllerTest, SlidesAlongAWallWithoutPassingIt) {
    Floor();
    Box("Wall", Vec3(0, 1.5f, 3), Vec3(20, 3, 1));  // its near face at z = 2.5
    CharacterController* cc = Player();
    // In 1.2 s the walk asks for 6 m along z and 2.4 m along x. The wall stops the centre near z =
    // 1.98, while the x part must go on.
    Walk(cc, Vec3(2, 0, 5), 60);  // diagonally into the wall
    const Vec3 p = cc->Object().Transform().Position();
    EXPECT_LE(p.z + 0.5f, 2.5f + 1e-3f) << "never inside the wall";
    EXPECT_GT(p.z + 0.5f, 2.4f) << "pressed against it";
    EXPECT_GT(p.x, 2.0f) << "slid along it";
    EXPECT_TRUE(Any(cc->GetCollisionFlags() & CollisionFlags::Sides));
    EXPECT_TRUE(cc->IsGrounded());
    // A fast move straight at it (more than the wall's thickness per move) does not tunnel.
    cc->Move(Vec3(0, 0, 10));
    EXPECT_LE(cc->Object().Transform().Position().z + 0.5f, 2.5f + 1e-3f);
}

TEST_F(ControllerTest, ClimbsASmallStepButNotATallOne) {
    Floor();
    Box("Step", Vec3(-2, 0.1f, 5), Vec3(3, 0.2f, 6));    // 0.2 high, below the 0.3 step offset
    Box("Ledge", Vec3(2, 0.25f, 5), Vec3(3, 0.5f, 6));  // 0.5 high
    CharacterController* low = Player(Vec3(-2, 0, 0));
    // The walk asks for 4.5 m, and the step begins at z = 2, so passing z = 3 means standing well
    // on top of it.
    Walk(low, Vec3(0, 0, 3), 75);
    EXPECT_GT(low->Object().Transform().Position().z, 3.0f) << "walked onto the step";
    EXPECT_NEAR(Feet(low), 0.2f, 0.03f);
    EXPECT_TRUE(low->IsGrounded());

    SceneObject* other = low->Object().Transform().Position().x < 0 ? &low->Object() : nullptr;
    ASSERT_TRUE(other);
    other->SetActive(false);
    CharacterController* high = Player(Vec3(2, 0, 0));
    Walk(high, Vec3(0, 0, 3), 75);
    EXPECT_LT(high->Object().Transform().Position().z + 0.5f, 2.0f + 1e-3f) << "stopped at the ledge";
    EXPECT_NEAR(Feet(high), 0.0f, 0.03f);
}

TEST_F(ControllerTest, ClimbsAGentleSlopeButNotASteepOne) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (const Case& c : {Case{20.0f, true}, Case{60.0f, false}}) {
        SCOPED_TRACE(c.degrees);
        Floor();
        Ramp(c.degrees);
        CharacterController* cc = Player();
        // Asks for 8 m of travel. The 45 degree limit lies between the two cases, so the 20 degree
        // ramp is climbed and the 60 degree one stops the character at its foot.
        Walk(cc, Vec3(0, 0, 4), 100);
        const float z = cc->Object().Transform().Position().z;
        if (c.climbs) {
            EXPECT_GT(Feet(cc), 1.0f) << "went up";
            EXPECT_GT(z, 4.0f);
        } else {
            EXPECT_LT(Feet(cc), 0.35f) << "at most the step offset up the slope's foot";
            EXPECT_LT(z, 2.5f);
        }
        // The root list is copied first because destroying objects changes it. Emptying the world
        // keeps one case's ramp out of the next.
        for (SceneObject* r : std::vector<SceneObject*>(runtime.GetWorld().Roots())) runtime.GetWorld().DestroyNow(r);
    }
}

TEST_F(ControllerTest, ChangingHeightKeepsItOnTheFloor) {
    Floor();
    CharacterController* cc = Player();
    Walk(cc, Vec3(0), 5);
    ASSERT_TRUE(cc->IsGrounded());
    const float feet = Feet(cc);
    // To keep the bottom in place, the centre has to drop from feet + 1 to feet + 0.5 within this
    // call, before any Move.
    cc->SetHeight(1.0f);  // crouch
    EXPECT_NEAR(Feet(cc), feet, 1e-4f) << "the bottom stays put at once";
    Walk(cc, Vec3(0), 5);
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(Feet(cc), feet, 0.01f);
    EXPECT_NEAR(cc->Object().Transform().Position().y, feet + 0.5f, 0.01f);
    cc->SetHeight(2.0f);
    Walk(cc, Vec3(0), 2);
    EXPECT_NEAR(Feet(cc), feet, 0.01f);
    // Feet() would subtract half of the stored height, 1, but the ball's centre is 1.5 above the
    // floor, so the last check subtracts the radius itself.
    cc->SetRadius(1.5f);  // wider than half the height: a ball of radius 1.5
    Walk(cc, Vec3(0), 2);
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(cc->Object().Transform().Position().y - 1.5f, feet, 0.01f);
}

TEST_F(ControllerTest, ReportsEachColliderItHitsAfterTheMove) {
    Floor();
    BoxCollider* crate = Box("Crate", Vec3(0, 0.5f, 2), Vec3(1));
    crate->Object().AddComponent<RigidBody>()->SetIsKinematic(true);
    CharacterController* cc = Player();
    auto* rec = cc->Object().AddComponent<ContactRecorder>();
    Walk(cc, Vec3(0), 2);
    // The walk above has already recorded hits on the floor; only those of the next Move may
    // count.
    rec->hitList.clear();
    // The crate's face is at z = 1.5 and the capsule's front at 0.5, so a move of 1.2 is cut to
    // about 0.98. The small downward part is what makes the floor a second hit.
    cc->Move(Vec3(0, -0.05f, 1.2f));
    ASSERT_EQ(rec->hitList.size(), 2u) << "crate and floor, once each";
    bool sawCrate = false;
    for (const ControllerHit& h : rec->hitList) {
        EXPECT_EQ(h.controller, cc);
        if (h.object->Name() != "Crate") continue;
        sawCrate = true;
        EXPECT_EQ(h.rigidbody, crate->Object().GetComponent<RigidBody>());
        EXPECT_NEAR(h.normal.z, -1.0f, 1e-2f);
        EXPECT_NEAR(h.moveDirection.z, 1.0f, 1e-3f);
    }
    EXPECT_TRUE(sawCrate);
    EXPECT_NEAR(cc->Object().Transform().Position().z, 1.0f - 0.02f, 0.01f);
}

TEST_F(ControllerTest, PushedOutWhenSomethingMovesIntoIt) {
    Floor();
    CharacterController* cc = Player();
    Walk(cc, Vec3(0), 2);
    BoxCollider* door = Box("Door", Vec3(0, 1, 0.7f), Vec3(2, 2, 0.5f));  // overlaps the capsule by 0.05
    (void)door;
    // No sideways motion is asked for, so the change in z comes from resolving the overlap alone.
    Walk(cc, Vec3(0), 1);
    EXPECT_LE(cc->Object().Transform().Position().z + 0.5f, 0.45f + 1e-3f);
    EXPECT_TRUE(cc->IsGrounded());
}

}  // namespace
}  // namespace physics_test

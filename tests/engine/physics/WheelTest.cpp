// Wheel colliders on a car body: drive, rpm, steer, brake, pose.
#include "PhysicsFixture.h"
#include "engine/physics/WheelCollider.h"

namespace physics_test {
namespace {

class WheelTest : public PhysicsTest {
protected:
    void SetUp() override {
        Floor(200.0f);
        car = Make("Car", Vec3(0, 1.0f, 0), 8);
        car->AddComponent<BoxCollider>()->SetSize(Vec3(2, 0.6f, 4));
        body = car->AddComponent<RigidBody>();
        body->SetMass(1000.0f);
        const Vec3 corners[4] = {Vec3(-1, -0.3f, 1.4f), Vec3(1, -0.3f, 1.4f), Vec3(-1, -0.3f, -1.4f), Vec3(1, -0.3f, -1.4f)};
        for (int i = 0; i < 4; ++i) {
            SceneObject* w = runtime.GetWorld().CreateObject("Wheel" + std::to_string(i), car);
            w->Transform().SetLocalPosition(corners[i]);
            wheels[i] = w->AddComponent<WheelCollider>();
            wheels[i]->radius = 0.4f;
            wheels[i]->suspensionDistance = 0.3f;
        }
        Steps(50);  // settle on the suspension
    }
    SceneObject* car = nullptr;
    RigidBody* body = nullptr;
    WheelCollider* wheels[4] = {};
};

TEST_F(WheelTest, RestsOnItsWheelsAndDrivesForward) {
    for (WheelCollider* w : wheels) EXPECT_TRUE(w->IsGrounded());
    const float restY = car->Transform().Position().y;
    EXPECT_GT(restY, 0.5f) << "held up by the suspension, not lying on the floor";
    Vec3 pose;
    Quat rot;
    wheels[0]->GetWorldPose(pose, rot);
    EXPECT_NEAR(pose.y, 0.4f, 0.05f) << "the tyre touches the floor";

    wheels[2]->motorTorque = wheels[3]->motorTorque = 800.0f;
    Steps(100);
    EXPECT_GT(car->Transform().Position().z, 1.0f);
    EXPECT_GT(body->Velocity().z, 0.5f);
    EXPECT_GT(wheels[0]->Rpm(), 10.0f) << "rolling forward";
    // The speed formula of the car script: radius x rpm x 2 pi x 60 / 1000 is km/h from rpm.
    const float speedFromRpm = wheels[0]->radius * wheels[0]->Rpm() * 6.2831853f / 60.0f;
    EXPECT_NEAR(speedFromRpm, body->Velocity().z, 0.5f);

    wheels[0]->steerAngle = wheels[1]->steerAngle = 25.0f;
    const float x0 = car->Transform().Position().x;
    Steps(100);
    EXPECT_GT(car->Transform().Position().x, x0 + 0.5f) << "positive steer turns right";

    for (WheelCollider* w : wheels) {
        w->motorTorque = 0;
        w->brakeTorque = 5000.0f;
    }
    Steps(200);
    EXPECT_LT(glm::length(body->Velocity()), 0.3f);
}

TEST_F(WheelTest, WheelsDoNothingOnAKinematicBody) {
    body->SetIsKinematic(true);
    wheels[2]->motorTorque = wheels[3]->motorTorque = 800.0f;
    const Vec3 p = car->Transform().Position();
    Steps(20);
    EXPECT_NEAR(glm::length(car->Transform().Position() - p), 0.0f, 1e-5f);
    EXPECT_EQ(wheels[2]->Rpm(), 0.0f);
}

}  // namespace
}  // namespace physics_test

// The self-driving car: its route, the dead stop at the last node, brake timings, switches and the
// guards against short lists and zero values.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/cinematics/AIPath.h"
#include "game/cinematics/Audi_AIControl.h"
#include "game/cinematics/CinematicsTestRuntime.h"

namespace {

using game::Audi_AIControl;
constexpr uint32_t kAll = static_cast<uint32_t>(engine::BodyConstraints::FreezeAll);

class CarTest : public ::testing::Test {
protected:
    gametest::CinematicsRuntime rt;
    Audi_AIControl* Car(const char* path = "Car") { return rt.On<Audi_AIControl>(path); }
    engine::Vec3 Pos(const char* path = "Car") { return rt.Find(path)->Transform().Position(); }
};

TEST_F(CarTest, DrivesItsRouteAndStopsDeadAtTheLastNode) {
    ASSERT_TRUE(rt.StartFixture());
    Audi_AIControl* car = Car();
    ASSERT_NE(car, nullptr);
    rt.Frames(2);
    ASSERT_EQ(car->nodes.size(), 3u);
    EXPECT_EQ(car->nodes[0]->Name(), "N0");
    EXPECT_EQ(car->nodes[2]->Name(), "N2");
    EXPECT_EQ(car->engine.Get(), rt.Find("Car")->GetComponent<engine::AudioSource>());
    const engine::Vec3 start = Pos();
    rt.Seconds(2.0);
    EXPECT_GT(car->CurrentSpeed, 0.0f);
    EXPECT_EQ(car->CurrentSpeed, std::trunc(car->CurrentSpeed)) << "a whole number";
    EXPECT_GT(Pos().z - start.z, 2.0f) << "drives forward";
    int frames = 0;
    while (!car->Arrived() && frames < 60 * 30) {
        rt.Frames(1);
        ++frames;
    }
    ASSERT_TRUE(car->Arrived()) << "still at node " << car->currentNode << " at " << Pos().x << "," << Pos().z;
    EXPECT_EQ(car->currentNode, 2);
    EXPECT_EQ(car->rb->Constraints(), kAll);
    const engine::Vec3 stop = Pos();
    rt.Seconds(3.0);
    EXPECT_LT(glm::distance(Pos(), stop), 0.01f) << "the car stays where it stopped";
    EXPECT_EQ(car->rb->Constraints(), kAll);
    EXPECT_FLOAT_EQ(car->BLWheelCollider->motorTorque, 0.0f);
}

TEST_F(CarTest, OneNodeRouteFreezesAsSoonAsItIsInReachAndStaysPut) {
    ASSERT_TRUE(rt.StartFixture());
    // Leave only the last node on the route.
    Audi_AIControl* car = Car();
    engine::Transform& ground = rt.Find("Ground")->Transform();
    rt.Find("CarRoute/N0")->Transform().SetParent(&ground);
    rt.Find("CarRoute/N1")->Transform().SetParent(&ground);
    rt.Frames(2);
    ASSERT_EQ(car->nodes.size(), 1u);
    // Put the car just outside reach of its only node, then let it roll in.
    const engine::Vec3 node = car->nodes[0]->Transform().Position();
    rt.Find("Car")->Transform().SetPosition(node + engine::Vec3(0, 0.2f, -car->NextNodeDistance - 4.0f));
    int steps = 0;
    while (!car->Arrived() && steps < 60 * 15) {
        rt.Frames(1);
        ++steps;
    }
    ASSERT_TRUE(car->Arrived());
    EXPECT_EQ(car->currentNode, 0);
    EXPECT_EQ(car->CurrentSpeed, 0.0f);
    const engine::Vec3 at = Pos();
    EXPECT_LT(glm::distance(at, node), car->NextNodeDistance + 0.5f);
    // Not braking: the brake step used to release the freeze in the same step and the car crept on.
    EXPECT_FALSE(car->isBraking);
    rt.Seconds(2.0);
    EXPECT_EQ(car->rb->Constraints(), kAll);
    EXPECT_LT(glm::distance(Pos(), at), 0.01f);
}

TEST_F(CarTest, BrakingHoldsTheCarOnlyFromHalfASecondUntilBrakingStops) {
    ASSERT_TRUE(rt.StartFixture());
    Audi_AIControl* car = Car();
    rt.Frames(2);
    car->checkWaypointDistance = true;  // braking alone, wherever the car is
    // Steps of 0.02 s: 24 steps is 0.48 s, 25 is 0.5 s.
    struct Case {
        int steps;
        bool held;
    };
    for (const Case c : {Case{1, false}, Case{24, false}, Case{25, true}, Case{40, true}}) {
        car->isBraking = true;
        for (int i = 0; i < c.steps; ++i) car->Braking();
        EXPECT_FLOAT_EQ(car->BLWheelCollider->brakeTorque, car->maxBrakeTorque) << c.steps;
        EXPECT_FLOAT_EQ(car->BRWheelCollider->brakeTorque, car->maxBrakeTorque) << c.steps;
        EXPECT_NEAR(car->BrakingTime, c.steps * 0.02f, 1e-4f) << c.steps;
        EXPECT_EQ(car->rb->Constraints() == kAll, c.held) << c.steps;
        car->isBraking = false;
        car->Braking();
        EXPECT_EQ(car->rb->Constraints(), 0u) << "released after " << c.steps;
        EXPECT_FLOAT_EQ(car->BrakingTime, 0.0f);
        EXPECT_FLOAT_EQ(car->BLWheelCollider->brakeTorque, 0.0f);
    }
    // While braking is asked for the drive gives no torque.
    car->isBraking = true;
    car->Drive();
    EXPECT_FLOAT_EQ(car->BLWheelCollider->motorTorque, 0.0f);
    car->isBraking = false;
    car->Drive();
    EXPECT_FLOAT_EQ(car->BLWheelCollider->motorTorque, car->maxMotorTorque);
    car->IsReversing = true;
    car->Drive();
    EXPECT_FLOAT_EQ(car->BRWheelCollider->motorTorque, -car->maxMotorTorque);
}

TEST_F(CarTest, SwitchedOffDriveKeepsSpeedAndTorqueButStillSteers) {
    ASSERT_TRUE(rt.StartFixture());
    Audi_AIControl* car = Car();
    rt.Frames(2);
    car->drive = true;
    car->CurrentSpeed = 7.0f;
    car->BLWheelCollider->motorTorque = 0.0f;
    rt.Seconds(1.0);
    EXPECT_FLOAT_EQ(car->CurrentSpeed, 7.0f);
    EXPECT_FLOAT_EQ(car->BLWheelCollider->motorTorque, 0.0f);
    // The first node lies ahead and to the side: the front wheels turn towards it.
    rt.Find("CarRoute/N0")->Transform().SetPosition(Pos() + engine::Vec3(5, 0, 5));
    rt.Frames(3);
    EXPECT_NEAR(car->FLWheelCollider->steerAngle, std::sqrt(0.5f) * car->maxSteerAngle, 3.0f);
    EXPECT_FLOAT_EQ(car->FLWheelCollider->steerAngle, car->FRWheelCollider->steerAngle);
    // Avoiding suspends path steering.
    car->avoiding = true;
    rt.Find("CarRoute/N0")->Transform().SetPosition(Pos() + engine::Vec3(-5, 0, 5));
    rt.Frames(3);
    EXPECT_GT(car->FLWheelCollider->steerAngle, 0.0f);
    car->SensorCheck();
    EXPECT_FALSE(car->avoiding);
}

TEST_F(CarTest, ClearedEmptyAndZeroInputsNeverReadOutOfRangeOrDivideByZero) {
    ASSERT_TRUE(rt.StartFixture());
    Audi_AIControl* car = Car();
    rt.Frames(2);
    car->currentNode = 2;
    car->ClearNodes();  // a signal clears the route while the car drives
    EXPECT_TRUE(car->nodes.empty());
    rt.Seconds(0.5);
    EXPECT_EQ(car->currentNode, 2);
    EXPECT_FALSE(car->Arrived());
    // An index content wrote past the end, and a negative one.
    car->AddNodes();
    for (int bad : {3, 99, -1}) {
        car->currentNode = bad;
        car->CheckWaypointDistance();
        car->ApplySteerStep();
        EXPECT_EQ(car->currentNode, bad);
    }
    // A node at the car's own origin: wheels straight, no NaN.
    car->currentNode = 0;
    car->nodes[0]->Transform().SetPosition(Pos());
    car->NextNodeDistance = 0.0f;
    car->ApplySteerStep();
    EXPECT_FLOAT_EQ(car->FLWheelCollider->steerAngle, 0.0f);
    // Top speed 0: no drive, and the engine sound's pitch is no division by zero.
    car->topSpeed = 0.0f;
    car->CurrentSpeed = 10.0f;
    car->drive = true;
    car->EngineSound();
    EXPECT_TRUE(std::isfinite(car->engine->Pitch()));
    EXPECT_EQ(car->engine->ClipName(), car->EngineRunning);
    car->drive = false;
    car->Drive();
    EXPECT_FLOAT_EQ(car->BLWheelCollider->motorTorque, 0.0f);
    // More visible extra wheels than colliders, and the other way round.
    car->ExtraWheels.push_back(rt.Find("Car/Wheels/FL"));
    car->ExtraWheels.push_back(rt.Find("Car/Wheels/FR"));
    car->ExtraWheelColliders.push_back(car->BLWheelCollider);
    rt.Frames(2);
    car->ExtraWheels.clear();
    rt.Frames(2);
    // Missing wheel colliders altogether.
    car->FLWheelCollider = nullptr;
    car->BLWheelCollider = nullptr;
    car->Drive();
    car->ApplySteerStep();
    car->Braking();
    rt.Frames(2);
}

TEST_F(CarTest, EngineClipAndPitchFollowTheSpeed) {
    ASSERT_TRUE(rt.StartFixture());
    Audi_AIControl* car = Car();
    rt.Frames(2);
    car->EngineSound();
    EXPECT_EQ(car->engine->ClipName(), car->Idle);
    EXPECT_FLOAT_EQ(car->engine->Pitch(), 1.0f);
    car->CurrentSpeed = 20.0f;
    car->EngineSound();
    EXPECT_EQ(car->engine->ClipName(), car->EngineRunning);
    EXPECT_FLOAT_EQ(car->engine->Pitch(), 20.0f / car->topSpeed);
    car->CurrentSpeed = 2.0f;
    car->EngineSound();
    EXPECT_EQ(car->engine->ClipName(), car->Idle);
    EXPECT_TRUE(car->engine->Loop());
}

TEST_F(CarTest, SensorBrakesForAnotherCarAheadOnly) {
    ASSERT_TRUE(rt.StartFixture());
    Audi_AIControl* car = Car();
    rt.Frames(2);
    engine::SceneObject* sensor = car->Sensor.Get();
    ASSERT_NE(sensor, nullptr);
    car->CurrentSpeed = 12.0f;
    car->SensorCheck();
    EXPECT_FALSE(car->isBraking) << "nothing ahead";
    // The parked car, in reach of the ray.
    rt.Find("ParkedCar")->Transform().SetPosition(sensor->Transform().Position() + engine::Vec3(0, -0.7f, 4.0f));
    rt.Frames(1);
    car->SensorCheck();
    EXPECT_TRUE(car->isBraking);
    EXPECT_FLOAT_EQ(car->CurrentSpeed, 0.0f);
    // Beyond the sensor's length it is not seen.
    rt.Find("ParkedCar")->Transform().SetPosition(sensor->Transform().Position() + engine::Vec3(0, -0.7f, car->sensorLength + 4.0f));
    rt.Frames(1);
    car->SensorCheck();
    EXPECT_FALSE(car->isBraking);
    car->Sensor = nullptr;
    car->SensorCheck();
    EXPECT_FALSE(car->isBraking);
}

TEST_F(CarTest, DustIsSpawnedOnTheCarTurnedAQuarter) {
    ASSERT_TRUE(rt.StartFixture());
    rt.Frames(12);  // the timeline's signal at 0.1 s
    engine::SceneObject* car = rt.Find("Car");
    engine::SceneObject* dust = car->Find("Dust");
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(dust->Transform().Parent(), &car->Transform());
    EXPECT_NEAR(dust->Transform().Forward().x, 1.0f, 1e-3f) << "turned a quarter about the vertical";
}

}  // namespace

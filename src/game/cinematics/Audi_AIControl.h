#pragma once
// A car that drives itself along the nodes of `path` on wheel colliders: rear-wheel drive up to
// topSpeed, front wheels steered towards the next node, rear brakes when the sensor ray finds
// another car ahead, and a dead stop (every axis frozen) at the last node. The bound operations
// (dust, engine sound, sensor, clearing the route) are called by timeline signals.
//
// Physics step order: drive, node check, steer, brake; each is skipped while its like-named switch
// is set. Clips are names in the audio clip library.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"

namespace game {

class Audi_AIControl : public engine::Component {
public:
    using WheelRef = engine::Ref<engine::WheelCollider>;
    using ObjectRef = engine::Ref<engine::SceneObject>;

    std::string Status;
    float maxSteerAngle = 50.0f;    // degrees, at a node straight to the side
    float maxMotorTorque = 1500.0f;
    float CurrentSpeed = 0.0f;      // from the front-left wheel, rounded
    float topSpeed = 120.0f;
    float maxBrakeTorque = 2500.0f;
    bool isBraking = false;
    bool StopCar = false;           // the visible wheels are no longer posed
    bool drive = false;             // these four skip the like-named step while set
    bool checkWaypointDistance = false;
    bool ApplySteer = false;
    bool braking = false;
    ObjectRef Stopper;
    bool FrontCar = false;
    ObjectRef path;
    std::vector<ObjectRef> nodes;
    int currentNode = 0;
    engine::Ref<engine::RigidBody> rb;
    engine::Vec3 COM{0.0f};
    WheelRef FLWheelCollider;
    WheelRef FRWheelCollider;
    WheelRef BLWheelCollider;
    WheelRef BRWheelCollider;
    std::vector<WheelRef> ExtraWheelColliders;
    ObjectRef FLWheel;
    ObjectRef FRWheel;
    ObjectRef BLWheel;
    ObjectRef BRWheel;
    std::vector<ObjectRef> ExtraWheels;  // matched to ExtraWheelColliders by index
    ObjectRef Sensor;
    bool IsReversing = false;
    float ReverseCounter = 0.0f;
    float WaitToReverse = 2.0f;
    float ReverseFor = 4.0f;
    float RespawnCounter = 2.0f;
    float RespawnWait = 0.0f;
    bool Clear = false;
    float sensorLength = 10.0f;
    engine::Vec3 forntSensorPos{0.0f};
    float frontSideSensorPos = 1.2f;
    float frontSensorAngle = 15.0f;
    bool avoiding = false;          // path steering waits while set
    float avoidSpeed = 10.0f;
    bool Checking = false;
    bool stopped = false;
    float BrakingTime = 0.0f;       // seconds spent braking
    float NextNodeDistance = 2.0f;  // a node closer than this is reached
    ObjectRef Driver;
    engine::TemplateRef DustParticlePrefab;
    engine::Vec3 DustParticleOriginPos{0.0f};
    engine::Quat DustParticleOriginrot{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Ref<engine::AudioSource> engine;
    std::string Idle;
    std::string EngineRunning;

    static constexpr float kBrakeToStop = 0.5f;  // seconds of braking before the car is held
    static constexpr float kIdleSpeed = 2.0f;    // at or below: the idle engine clip

    static void Describe(engine::Describer<Audi_AIControl>& d);
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

    void AddNodes();
    // Bound in the scene.
    void ClearNodes();
    void DustParticleActive();
    void EngineSound();
    void SensorCheck();

    // The car reached its last node and is held where it stopped.
    bool Arrived() const { return arrived_; }

    void Drive();
    void CheckWaypointDistance();
    void ApplySteerStep();
    void Braking();

private:
    engine::SceneObject* CurrentNodeObject() const;
    void Hold();
    bool arrived_ = false;
};

}  // namespace game

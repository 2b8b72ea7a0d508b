/*
 * Drives a car along a list of route nodes through its wheel colliders and rigid body.
 * OnFirstFrame gathers the body, the audio source and the nodes; after that the physics step sets
 * torque, steering and brakes, while OnFrame only copies collider poses to the visible wheels. The
 * operations called from outside meet the physics step in shared fields: SensorCheck sets
 * isBraking, which cuts the drive and applies the brakes, and EngineSound reads the CurrentSpeed
 * that Drive measured. Once arrived_ is set nothing here clears it, so the car stays held.
 */
#include "game/cinematics/Audi_AIControl.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"

namespace game {
namespace {

// Depth first, each parent before its own children, with the starting object left out. Children A
// (holding A1) and B give the route A, A1, B, so the hierarchy order is the driving order.
void Collect(engine::SceneObject& o, std::vector<engine::Ref<engine::SceneObject>>& out) {
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        engine::SceneObject& c = o.Child(i);
        out.emplace_back(&c);
        Collect(c, out);
    }
}

void PoseWheel(const engine::Ref<engine::WheelCollider>& collider, const engine::Ref<engine::SceneObject>& wheel) {
    const engine::WheelCollider* c = collider.Get();
    engine::SceneObject* w = wheel.Get();
    if (!c || !w) return;
    engine::Vec3 p;
    engine::Quat q;
    c->GetWorldPose(p, q);
    w->Transform().SetPose(p, q);
}

void SetMotor(const engine::Ref<engine::WheelCollider>& w, float torque) {
    if (engine::WheelCollider* c = w.Get()) c->motorTorque = torque;
}
void SetBrake(const engine::Ref<engine::WheelCollider>& w, float torque) {
    if (engine::WheelCollider* c = w.Get()) c->brakeTorque = torque;
}
void SetSteer(const engine::Ref<engine::WheelCollider>& w, float degrees) {
    if (engine::WheelCollider* c = w.Get()) c->steerAngle = degrees;
}

}  // namespace

void Audi_AIControl::Describe(engine::Describer<Audi_AIControl>& d) {
    d.Field("Status", &Audi_AIControl::Status);
    d.Field("maxSteerAngle", &Audi_AIControl::maxSteerAngle);
    d.Field("maxMotorTorque", &Audi_AIControl::maxMotorTorque);
    d.Field("CurrentSpeed", &Audi_AIControl::CurrentSpeed);
    d.Field("topSpeed", &Audi_AIControl::topSpeed);
    d.Field("maxBrakeTorque", &Audi_AIControl::maxBrakeTorque);
    d.Field("isBraking", &Audi_AIControl::isBraking);
    d.Field("StopCar", &Audi_AIControl::StopCar);
    d.Field("drive", &Audi_AIControl::drive);
    d.Field("checkWaypointDistance", &Audi_AIControl::checkWaypointDistance);
    // The switch has taken the name ApplySteer, so the step it skips is called ApplySteerStep.
    d.Field("ApplySteer", &Audi_AIControl::ApplySteer);
    d.Field("braking", &Audi_AIControl::braking);
    d.Field("Stopper", &Audi_AIControl::Stopper);
    d.Field("FrontCar", &Audi_AIControl::FrontCar);
    d.Field("path", &Audi_AIControl::path);
    d.Field("nodes", &Audi_AIControl::nodes);
    d.Field("currentNode", &Audi_AIControl::currentNode);
    d.Field("rb", &Audi_AIControl::rb);
    d.Field("COM", &Audi_AIControl::COM);
    d.Field("FLWheelCollider", &Audi_AIControl::FLWheelCollider);
    d.Field("FRWheelCollider", &Audi_AIControl::FRWheelCollider);
    d.Field("BLWheelCollider", &Audi_AIControl::BLWheelCollider);
    d.Field("BRWheelCollider", &Audi_AIControl::BRWheelCollider);
    d.Field("ExtraWheelColliders", &Audi_AIControl::ExtraWheelColliders);
    d.Field("FLWheel", &Audi_AIControl::FLWheel);
    d.Field("FRWheel", &Audi_AIControl::FRWheel);
    d.Field("BLWheel", &Audi_AIControl::BLWheel);
    d.Field("BRWheel", &Audi_AIControl::BRWheel);
    d.Field("ExtraWheels", &Audi_AIControl::ExtraWheels);
    d.Field("Sensor", &Audi_AIControl::Sensor);
    d.Field("IsReversing", &Audi_AIControl::IsReversing);
    d.Field("ReverseCounter", &Audi_AIControl::ReverseCounter);
    d.Field("WaitToReverse", &Audi_AIControl::WaitToReverse);
    d.Field("ReverseFor", &Audi_AIControl::ReverseFor);
    d.Field("RespawnCounter", &Audi_AIControl::RespawnCounter);
    d.Field("RespawnWait", &Audi_AIControl::RespawnWait);
    d.Field("Clear", &Audi_AIControl::Clear);
    d.Field("sensorLength", &Audi_AIControl::sensorLength);
    d.Field("forntSensorPos", &Audi_AIControl::forntSensorPos);
    d.Field("frontSideSensorPos", &Audi_AIControl::frontSideSensorPos);
    d.Field("frontSensorAngle", &Audi_AIControl::frontSensorAngle);
    d.Field("avoiding", &Audi_AIControl::avoiding);
    d.Field("avoidSpeed", &Audi_AIControl::avoidSpeed);
    d.Field("Checking", &Audi_AIControl::Checking);
    d.Field("stopped", &Audi_AIControl::stopped);
    d.Field("BrakingTime", &Audi_AIControl::BrakingTime);
    d.Field("NextNodeDistance", &Audi_AIControl::NextNodeDistance);
    d.Field("Driver", &Audi_AIControl::Driver);
    d.Field("DustParticlePrefab", &Audi_AIControl::DustParticlePrefab);
    d.Field("DustParticleOriginPos", &Audi_AIControl::DustParticleOriginPos);
    d.Field("DustParticleOriginrot", &Audi_AIControl::DustParticleOriginrot);
    d.Field("engine", &Audi_AIControl::engine);
    d.Field("Idle", &Audi_AIControl::Idle);
    d.Field("EngineRunning", &Audi_AIControl::EngineRunning);
    // Methods are bound by these strings, so renaming one breaks the scene bindings that use it.
    d.Method("AddNodes", &Audi_AIControl::AddNodes);
    d.Method("ClearNodes", &Audi_AIControl::ClearNodes);
    d.Method("DustParticleActive", &Audi_AIControl::DustParticleActive);
    d.Method("EngineSound", &Audi_AIControl::EngineSound);
    d.Method("SensorCheck", &Audi_AIControl::SensorCheck);
}

void Audi_AIControl::OnFirstFrame() {
    rb = Object().GetComponent<engine::RigidBody>();
    if (engine::RigidBody* body = rb.Get()) body->SetCenterOfMass(COM);
    // The member named engine hides the namespace in plain use, but a name before :: is looked up
    // among namespaces and types only, so engine::AudioSource still resolves.
    engine = Object().GetComponent<engine::AudioSource>();
    AddNodes();
}

// Clearing first means a repeated call rebuilds the route instead of doubling it. Nodes listed in
// content are replaced, and without a path the route ends up empty. currentNode is left alone, so
// a refilled route is resumed at the same index.
void Audi_AIControl::AddNodes() {
    nodes.clear();
    if (engine::SceneObject* p = path.Get()) Collect(*p, nodes);
}

void Audi_AIControl::ClearNodes() { nodes.clear(); }

void Audi_AIControl::OnFrame() {
    // Only the posing stops here; the physics step does not look at StopCar.
    if (StopCar) return;
    PoseWheel(FLWheelCollider, FLWheel);
    PoseWheel(FRWheelCollider, FRWheel);
    PoseWheel(BLWheelCollider, BLWheel);
    PoseWheel(BRWheelCollider, BRWheel);
    // Content may list more visible wheels than colliders, or the other way round.
    const size_t n = std::min(ExtraWheelColliders.size(), ExtraWheels.size());
    for (size_t i = 0; i < n; ++i) PoseWheel(ExtraWheelColliders[i], ExtraWheels[i]);
}

// A skipped step leaves its last torque, angle or brake value on the wheels; it does not reset
// them.
void Audi_AIControl::OnPhysicsStep() {
    if (!drive) Drive();
    if (!checkWaypointDistance) CheckWaypointDistance();
    if (!ApplySteer && !avoiding) ApplySteerStep();
    if (!braking) Braking();
}

void Audi_AIControl::Drive() {
    if (const engine::WheelCollider* fl = FLWheelCollider.Get()) {
        // The default rounding mode rounds halves to even.
        CurrentSpeed = std::nearbyint(fl->radius * 6.0f * fl->Rpm() * 60.0f / 1000.0f);
    }
    // A car held at its last node gets no more drive.
    const bool push = !arrived_ && CurrentSpeed < topSpeed && !isBraking;
    // Zero is written as well, since a wheel would otherwise keep the last torque. At exactly
    // topSpeed the car already coasts.
    const float torque = push ? (IsReversing ? -maxMotorTorque : maxMotorTorque) : 0.0f;
    SetMotor(BLWheelCollider, torque);
    SetMotor(BRWheelCollider, torque);
}

engine::SceneObject* Audi_AIControl::CurrentNodeObject() const {
    // The route can be cleared by a signal at any time, and content may set the index.
    if (currentNode < 0 || static_cast<size_t>(currentNode) >= nodes.size()) return nullptr;
    // May still be null when the reference is empty. Callers then return early, which leaves the
    // last steering angle in force.
    return nodes[static_cast<size_t>(currentNode)].Get();
}

void Audi_AIControl::Hold() {
    // Freezing every axis stops the car at once, whatever speed it still has. Braking lifts this
    // again unless the car has arrived.
    if (engine::RigidBody* body = rb.Get()) body->SetConstraints(engine::BodyConstraints::FreezeAll);
}

void Audi_AIControl::CheckWaypointDistance() {
    engine::SceneObject* node = CurrentNodeObject();
    if (!node) return;
    // The distance includes height, so a node placed well above or below the road may never count
    // as reached. With the default of 2, a car exactly 2 away has not reached it yet.
    if (glm::distance(Transform().Position(), node->Transform().Position()) >= NextNodeDistance) return;
    // With three nodes, index 2 is the last: 2 + 1 >= 3 ends the route. At most one node is passed
    // per physics step.
    if (static_cast<size_t>(currentNode) + 1 >= nodes.size()) {
        CurrentSpeed = 0.0f;
        arrived_ = true;
        Hold();
    } else {
        currentNode += 1;
    }
}

void Audi_AIControl::ApplySteerStep() {
    engine::SceneObject* node = CurrentNodeObject();
    if (!node) return;
    // In the car's own space x is the sideways offset, so x / length is the sine of the angle to
    // the node. A node at (3, 0, 4) has length 5 and gives 0.6 * 50 = 30 degrees with the default
    // limit. A node straight behind gives 0.
    const engine::Vec3 p = Transform().InverseTransformPoint(node->Transform().Position());
    const float len = glm::length(p);
    // A node at the car's own origin gives no direction: wheels straight.
    const float angle = len > 1e-6f ? p.x / len * maxSteerAngle : 0.0f;
    SetSteer(FLWheelCollider, angle);
    SetSteer(FRWheelCollider, angle);
}

void Audi_AIControl::Braking() {
    if (isBraking) {
        SetBrake(BLWheelCollider, maxBrakeTorque);
        SetBrake(BRWheelCollider, maxBrakeTorque);
        // Counts physics time over one unbroken stretch of braking; the first step without
        // isBraking sets it back to 0.
        BrakingTime += engine::Time::FixedDeltaTime();
        // A little slack so that 25 steps of 0.02 s count as half a second in float.
        if (BrakingTime + 1e-4f >= kBrakeToStop) Hold();
        return;
    }
    BrakingTime = 0.0f;
    if (arrived_) {
        // Releasing here would let the car creep on past its last node.
        SetBrake(BLWheelCollider, maxBrakeTorque);
        SetBrake(BRWheelCollider, maxBrakeTorque);
        return;
    }
    SetBrake(BLWheelCollider, 0.0f);
    SetBrake(BRWheelCollider, 0.0f);
    // Runs on every free-driving step, so constraints set on this body from elsewhere do not last
    // while this step is on.
    if (engine::RigidBody* body = rb.Get()) body->SetConstraints(engine::BodyConstraints::None);
}

// The result holds until the next call, so the car goes on braking after the road clears unless
// this is called again. A missing sensor, no hit or a hit on something not tagged AICar all
// release the brakes.
void Audi_AIControl::SensorCheck() {
    avoiding = false;
    engine::SceneObject* s = Sensor.Get();
    bool car = false;
    if (s) {
        const auto hit = engine::Physics::Raycast(s->Transform().Position(), s->Transform().Forward(), sensorLength);
        car = hit && hit->object && hit->object->CompareTag("AICar");
    }
    if (car) {
        // Lasts only until Drive next measures the wheel; until then EngineSound picks the idle
        // clip.
        CurrentSpeed = 0.0f;
        isBraking = true;
    } else {
        isBraking = false;
    }
}

void Audi_AIControl::DustParticleActive() {
    if (!DustParticlePrefab) return;
    // A fixed quarter turn about the vertical axis, not taken from the car's heading.
    const engine::Quat turn = glm::angleAxis(glm::radians(90.0f), engine::Vec3(0.0f, 1.0f, 0.0f));
    engine::Instantiate(DustParticlePrefab, Transform().Position(), turn, &Object());
}

void Audi_AIControl::EngineSound() {
    // A signal may arrive before OnFirstFrame has looked the source up.
    if (!engine) engine = Object().GetComponent<engine::AudioSource>();
    engine::AudioSource* src = engine.Get();
    if (!src) return;
    // A negative speed, as when rolling backwards, also counts as idle.
    const bool idle = CurrentSpeed <= kIdleSpeed;
    const std::string& clip = idle ? Idle : EngineRunning;
    // A top speed of 0 would divide by zero: the running clip then plays at its own pitch.
    const float pitch = idle || !(topSpeed > 0.0f) ? 1.0f : CurrentSpeed / topSpeed;
    // Pitch follows the speed on every call: 60 of 120 plays at half pitch. The clip is started
    // only when it changes or has stopped, so repeated calls do not restart the loop.
    src->SetPitch(pitch);
    if (src->ClipName() != clip || !src->IsPlaying()) {
        src->SetClipName(clip);
        src->SetLoop(true);
        src->Play();
    }
}

}  // namespace game

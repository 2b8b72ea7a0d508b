/*
 * Gives the frame loop its way into the physics world and lets components reach that world without
 * holding a pointer to it. Input opens the frame, PhysicsStep simulates and AfterPhysicsStep
 * delivers the results; the later hooks just mark phases. The constructor publishes the system in
 * gCurrent, and components go through CurrentWorld, so they enter a world only if a system is live
 * when they are enabled.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

namespace {
// The live system, like the runtime's own current pointers: queries are static calls made
// thousands of times per step, too often to search the runtime's subsystem list each time.
PhysicsSystem* gCurrent = nullptr;
}  // namespace

PhysicsSystem::PhysicsSystem(const PhysicsSettings& settings)
    : world_(std::make_unique<physics_internal::PhysicsWorld>()) {
    if (!settings.settingsPath.empty()) layers_.LoadSettings(settings.settingsPath);
    gCurrent = this;
}

PhysicsSystem::~PhysicsSystem() {
    world_.reset();
    // With two systems, destroying the older one must not clear the pointer to the newer: build A,
    // then B, destroy A, and gCurrent still names B.
    if (gCurrent == this) gCurrent = nullptr;
}

PhysicsSystem* PhysicsSystem::Current() { return gCurrent; }

// Null while no system is live, so callers test the result before using it.
physics_internal::PhysicsWorld* physics_internal::CurrentWorld() {
    return gCurrent ? &gCurrent->Internal() : nullptr;
}

void PhysicsSystem::Input() { world_->BeginFrame(); }

void PhysicsSystem::PhysicsStep(float dt) { world_->Step(dt); }

void PhysicsSystem::AfterPhysicsStep() {
    world_->Deliver();
    world_->MarkPhase();
}

void PhysicsSystem::AfterFrame(float) { world_->MarkPhase(); }
void PhysicsSystem::Animate(float) { world_->MarkPhase(); }
void PhysicsSystem::Tweens(float, float) { world_->MarkPhase(); }
void PhysicsSystem::Draw() { world_->MarkPhase(); }
void PhysicsSystem::EndFrame() { world_->MarkPhase(); }

size_t PhysicsSystem::ColliderCount() const { return world_->ColliderCount(); }
size_t PhysicsSystem::BodyCount() const { return world_->BodyCount(); }
size_t PhysicsSystem::SimulatedBodyCount() const { return world_->SimulatedBodyCount(); }

void RegisterPhysicsTypes() {
    // Each name is given apart from its C++ type, so renaming a class leaves its registered name
    // unchanged.
    TypeRegistry& r = TypeRegistry::Instance();
    r.Register<BoxCollider>("BoxCollider");
    r.Register<SphereCollider>("SphereCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
    r.Register<MeshCollider>("MeshCollider");
    r.Register<CharacterController>("CharacterController");
    r.Register<RigidBody>("RigidBody");
    r.Register<Joint>("Joint");
    r.Register<WheelCollider>("WheelCollider");
}

}  // namespace engine

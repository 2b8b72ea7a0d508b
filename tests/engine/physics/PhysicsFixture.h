/*
 * Gives each physics test its own runtime, physics system and log sink, with helpers that build a
 * scene in code. Make creates and places an object, Box, Sphere and Floor add colliders to it, and
 * Steps then advances the runtime. A ContactRecorder added to an object keeps what its contact
 * hooks receive for checks after the steps.
 */
#pragma once
// A runtime with a physics system, and helpers to build small scenes in code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

// Counts the contact hooks its object receives.
class ContactRecorder : public Component {
public:
    int enters = 0, exits = 0, collisions = 0, hits = 0;
    // Holds trigger and collision events together in order of arrival, which the separate counters
    // cannot show; controller hits are not added.
    std::vector<std::string> events;
    // Stored by value, since the hook's argument is a reference that need not outlive the call.
    std::vector<Collision> collisionList;
    std::vector<ControllerHit> hitList;
    void OnTriggerEnter(Collider& c) override {
        ++enters;
        events.push_back("enter " + c.Object().Name());
    }
    void OnTriggerExit(Collider& c) override {
        ++exits;
        events.push_back("exit " + c.Object().Name());
    }
    void OnCollisionEnter(const Collision& c) override {
        ++collisions;
        collisionList.push_back(c);
        events.push_back("collision " + c.object->Name());
    }
    void OnControllerHit(const ControllerHit& h) override {
        ++hits;
        hitList.push_back(h);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { physics = runtime.AddSubsystem(std::make_unique<PhysicsSystem>()); }

    SceneObject* Make(const std::string& name, const Vec3& pos, int layer = Layers::kDefault) {
        SceneObject* o = runtime.GetWorld().CreateObject(name);
        o->SetLayer(layer);
        o->Transform().SetPosition(pos);
        return o;
    }
    BoxCollider* Box(const std::string& name, const Vec3& pos, const Vec3& size, int layer = Layers::kDefault,
                     bool trigger = false) {
        SceneObject* o = Make(name, pos, layer);
        auto* b = o->AddComponent<BoxCollider>();
        b->SetSize(size);
        b->SetIsTrigger(trigger);
        return b;
    }
    SphereCollider* Sphere(const std::string& name, const Vec3& pos, float r, int layer = Layers::kDefault) {
        auto* s = Make(name, pos, layer)->AddComponent<SphereCollider>();
        s->SetRadius(r);
        return s;
    }
    // A floor whose top is at y = 0.
    BoxCollider* Floor(float size = 40.0f) { return Box("Floor", Vec3(0, -0.5f, 0), Vec3(size, 1, size), 3); }
    // Fifty steps make one second; expected distances and speeds in the tests are worked out from
    // this 0.02.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(0.02f);
    }

    // Declared before the runtime, so it is already capturing when the runtime is built and still
    // exists while the runtime is destroyed.
    CaptureSink log;
    Runtime runtime;
    PhysicsSystem* physics = nullptr;
};

}  // namespace physics_test

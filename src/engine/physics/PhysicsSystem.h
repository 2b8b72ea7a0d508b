#pragma once
// The physics layer's place in the frame. Register one with the runtime before loading scenes:
//     runtime.AddSubsystem(std::make_unique<engine::PhysicsSystem>());
// PhysicsStep (after every OnPhysicsStep): reads moved colliders and kinematic bodies, steps the
// simulation by the fixed step, writes dynamic bodies back to their transforms, and gathers trigger
// and collision contacts. AfterPhysicsStep: delivers trigger enter / exit and collision enter to the
// objects' components. Nothing calls game code from inside the simulation.
#include <memory>
#include <string>

#include "engine/core/Subsystem.h"
#include "engine/physics/Layers.h"

namespace engine {

namespace physics_internal {
class PhysicsWorld;
}

struct PhysicsSettings {
    std::string settingsPath = "content/settings.json";  // layer names; "" keeps the built-in table
};

class PhysicsSystem final : public Subsystem {
public:
    explicit PhysicsSystem(const PhysicsSettings& settings = {});
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The system of the running game, or null (the last one constructed that still lives).
    static PhysicsSystem* Current();

    const char* Name() const override { return "physics"; }
    void Input() override;
    void PhysicsStep(float dt) override;
    void AfterPhysicsStep() override;
    void AfterFrame(float dt) override;
    void Animate(float dt) override;
    void Tweens(float dt, float unscaledDt) override;
    void Draw() override;
    void EndFrame() override;

    const LayerNames& LayerTable() const { return layers_; }
    physics_internal::PhysicsWorld& Internal() { return *world_; }

    // Counters for the developer overlay and benchmarks.
    size_t ColliderCount() const;
    size_t BodyCount() const;
    // Bodies Bullet steps: the dynamic ones and the kinematic ones a dynamic body is near.
    size_t SimulatedBodyCount() const;

private:
    LayerNames layers_;
    std::unique_ptr<physics_internal::PhysicsWorld> world_;
};

// Registers every physics component type by name.
void RegisterPhysicsTypes();

}  // namespace engine

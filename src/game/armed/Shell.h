#pragma once
// A thrown explosive: ThroughKnife pushes it forward; a second later it explodes and hurts a player
// whose body (a rigid body tagged "Player") lies within Radius, then it goes. Thrown once.
#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/physics/RigidBody.h"

namespace game {

class Shell : public engine::Component {
public:
    float Force = 300.0f;
    engine::Ref<engine::RigidBody> rb;
    engine::TemplateRef ExplodeEffect;
    int Radius = 5;

    static void Describe(engine::Describer<Shell>& d);
    void ThroughKnife();
    engine::Routine Blast();
    bool Thrown() const { return thrown_; }

private:
    bool thrown_ = false;
};

}  // namespace game

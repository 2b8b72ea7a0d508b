#pragma once
// A sphere of `radius` at the collider's centre; the radius scales with the largest scale axis.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    static void Describe(Describer<SphereCollider>& d);
    float Radius() const { return radius_; }
    void SetRadius(float r);
    ShapeParams Params() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine

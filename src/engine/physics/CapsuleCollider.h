#pragma once
// A capsule along a local axis (`direction` 0 = X, 1 = Y, 2 = Z): `height` end to end including the
// caps, `radius` of the caps. A height below twice the radius gives a sphere.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    static void Describe(Describer<CapsuleCollider>& d);
    float Radius() const { return radius_; }
    void SetRadius(float r);
    float Height() const { return height_; }
    void SetHeight(float h);
    int Direction() const { return direction_; }
    void SetDirection(int axis);
    ShapeParams Params() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine

#pragma once
// A box of `size` (full lengths on the local axes, scaled with the object) at the collider's centre.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    static void Describe(Describer<BoxCollider>& d);
    Vec3 Size() const { return size_; }
    void SetSize(const Vec3& s);
    ShapeParams Params() const override;

private:
    Vec3 size_{1.0f};
};

}  // namespace engine

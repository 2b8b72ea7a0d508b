/*
 * Gives the world a box shape: SetSize stores the size unchecked, then refreshes, and Params
 * copies it into ShapeParams.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::Describe(Describer<BoxCollider>& d) {
    d.Inherit<Collider>();
    d.Field("size", &BoxCollider::size_);
}

void BoxCollider::SetSize(const Vec3& s) {
    size_ = s;
    Refresh();
}

Collider::ShapeParams BoxCollider::Params() const {
    ShapeParams p;
    p.kind = ShapeKind::Box;
    p.size = size_;
    return p;
}

}  // namespace engine

/*
 * Holds the radius, height and axis of a capsule as given, unchecked; each setter stores its value
 * before refreshing, because the world gets the shape by calling Params.
 */
#include "engine/physics/CapsuleCollider.h"

namespace engine {

void CapsuleCollider::Describe(Describer<CapsuleCollider>& d) {
    d.Inherit<Collider>();
    d.Field("radius", &CapsuleCollider::radius_);
    d.Field("height", &CapsuleCollider::height_);
    d.Field("direction", &CapsuleCollider::direction_);
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = r;
    Refresh();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = h;
    Refresh();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = axis;
    Refresh();
}

// Leaves size at its default, as a capsule is described without it.
Collider::ShapeParams CapsuleCollider::Params() const {
    ShapeParams p;
    p.kind = ShapeKind::Capsule;
    p.radius = radius_;
    p.height = height_;
    p.direction = direction_;
    return p;
}

}  // namespace engine

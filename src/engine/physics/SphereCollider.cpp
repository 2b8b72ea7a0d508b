/*
 * Supplies the sphere's kind and radius to the base collider, which is asked to refresh whenever
 * SetRadius changes the radius.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::Describe(Describer<SphereCollider>& d) {
    d.Inherit<Collider>();
    d.Field("radius", &SphereCollider::radius_);
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    Refresh();
}

Collider::ShapeParams SphereCollider::Params() const {
    ShapeParams p;
    p.kind = ShapeKind::Sphere;
    p.radius = radius_;
    return p;
}

}  // namespace engine

#include "engine/physics/MeshCollider.h"

namespace engine {

void MeshCollider::Describe(Describer<MeshCollider>& d) {
    d.Inherit<Collider>();
    d.Field("vertices", &MeshCollider::vertices_);
    d.Field("indices", &MeshCollider::indices_);
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ++revision_;
    Refresh();
}

Collider::ShapeParams MeshCollider::Params() const {
    ShapeParams p;
    p.kind = ShapeKind::Mesh;
    // Sizes join the revision so arrays rewritten through reflection are noticed too.
    p.meshRevision = revision_ * 0x9E3779B97F4A7C15ull ^ (uint64_t(vertices_.size()) << 32) ^ indices_.size();
    return p;
}

}  // namespace engine

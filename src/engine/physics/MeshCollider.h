#pragma once
// A static triangle mesh for level geometry: vertices in the object's local space (scaled with it)
// and three indices per triangle. Only for colliders without a dynamic rigid body (a mesh on a
// dynamic body is left out of the body's shape with one error line). Bad meshes (no triangles,
// indices out of range, non-finite vertices) leave the collider out of the world with one error line.
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    static void Describe(Describer<MeshCollider>& d);
    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<int>& Indices() const { return indices_; }
    void SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
    ShapeParams Params() const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
    // Bumped by SetMesh; content writes the arrays before the collider enters the world.
    uint64_t revision_ = 1;
};

}  // namespace engine

#pragma once
// Level geometry a navmesh is built from: world-space triangles of the static colliders plus the
// solid boxes among them. Triangles are rasterised; the inside of each solid box is marked
// unwalkable afterwards, because a box made of faces is hollow and would otherwise leave a
// walkable island on its inner floor. The top of a box stays walkable (crates can be steps).
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct NavBox {
    Vec3 center{0.0f};                      // world position, metres
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // world rotation; tilted boxes (ramps) are fine
    Vec3 halfExtents{0.5f};                 // metres, along the box's own axes, > 0
};

struct NavGeometry {
    std::vector<Vec3> vertices;
    // Three indices into `vertices` per triangle, wound so that (b - a) x (c - a) points out of the
    // solid (up for a floor).
    std::vector<int> triangles;
    // Insides marked unwalkable. Their faces must be among the triangles too (AddBox adds both).
    std::vector<NavBox> solidBoxes;

    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
    // A flat rectangle facing up, centred at `center`, `sizeX` by `sizeZ` metres.
    void AddFloor(const Vec3& center, float sizeX, float sizeZ);
    // The box's twelve faces and the box as a solid.
    void AddBox(const NavBox& box);
    bool Empty() const { return triangles.empty(); }
};

}  // namespace engine

/*
 * Collects level shapes as indexed triangles for the navmesh build. Each call appends its own
 * vertices and indexes them from the array size before the call, so shapes share no vertices and
 * can be added in any order.
 */
#include "engine/nav/NavGeometry.h"

namespace engine {

void NavGeometry::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    triangles.insert(triangles.end(), {base, base + 1, base + 2});
}

// The corners run so that the first two edges, (0, 0, sizeZ) and (sizeX, 0, sizeZ), have a cross
// product along +y, which makes the floor face up.
void NavGeometry::AddFloor(const Vec3& center, float sizeX, float sizeZ) {
    const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(center + Vec3(-hx, 0, -hz));
    vertices.push_back(center + Vec3(-hx, 0, hz));
    vertices.push_back(center + Vec3(hx, 0, hz));
    vertices.push_back(center + Vec3(hx, 0, -hz));
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void NavGeometry::AddBox(const NavBox& box) {
    const int base = static_cast<int>(vertices.size());
    for (int i = 0; i < 8; ++i) {
        const Vec3 local((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        vertices.push_back(box.center + box.rotation * (local * box.halfExtents));
    }
    // Faces as corner indices (bit 0 = +x, bit 1 = +y, bit 2 = +z), with their outward local axis.
    struct Face {
        int a, b, c, d;
        Vec3 out;
    };
    static const Face faces[6] = {
        {0, 2, 6, 4, {-1, 0, 0}}, {1, 3, 7, 5, {1, 0, 0}},  {0, 1, 5, 4, {0, -1, 0}},
        {2, 3, 7, 6, {0, 1, 0}},  {0, 1, 3, 2, {0, 0, -1}}, {4, 5, 7, 6, {0, 0, 1}},
    };
    for (const Face& f : faces) {
        int q[4] = {base + f.a, base + f.b, base + f.c, base + f.d};
        const Vec3 n = glm::cross(vertices[q[1]] - vertices[q[0]], vertices[q[2]] - vertices[q[0]]);
        // Swapping the second and fourth corner reverses both triangles and keeps their shared
        // diagonal. For the -x face of an unrotated box, corners 0, 2, 6 give a normal along +x,
        // so the order becomes 0, 4, 6, 2.
        if (glm::dot(n, box.rotation * f.out) < 0.0f) std::swap(q[1], q[3]);
        triangles.insert(triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    solidBoxes.push_back(box);
}

}  // namespace engine

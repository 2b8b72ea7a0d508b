/*
 * Checks the built-in primitive meshes against a table of expected bounds, and the lookup that
 * turns a name into a primitive kind. The first test builds each kind in the table once and goes
 * from cheap to costly checks: array sizes and index range first, then normals, bounds and
 * triangle direction. The early ones are assertions because the later loops index the arrays
 * without looking. A new kind gets these checks only once it has a row in the table.
 */
#include <gtest/gtest.h>

#include "engine/render/Primitives.h"

using namespace engine;

namespace {
struct Case {
    PrimitiveKind kind;
    const char* name;
    // Bounds of the unscaled mesh about its own origin: the capsule's -1 to 1 in y makes it 2
    // units tall.
    Vec3 min, max;
};

const Case kCases[] = {
    {PrimitiveKind::Box, "box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveKind::Sphere, "sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveKind::Capsule, "capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {PrimitiveKind::Cylinder, "cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {PrimitiveKind::Plane, "plane", {-5, 0, -5}, {5, 0, 5}},
    {PrimitiveKind::Quad, "quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
    {PrimitiveKind::Cone, "cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveKind::Torus, "torus", {-0.5f, -0.125f, -0.5f}, {0.5f, 0.125f, 0.5f}},
    {PrimitiveKind::Wedge, "wedge", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveKind::RoundedBox, "roundedbox", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveKind::TaperedCapsule, "taperedcapsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
};
}  // namespace

// Every primitive is a well-formed mesh of the documented size whose triangles face the way their
// normals point (counter-clockwise seen from outside), or back-face culling would hide them.
TEST(Primitives, HaveTheirSizeValidIndicesUnitNormalsAndOutwardWinding) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const MeshData m = MakePrimitive(c.kind);
        ASSERT_GT(m.TriangleCount(), 0u);
        ASSERT_EQ(m.normals.size(), m.VertexCount());
        ASSERT_EQ(m.uvs.size(), m.VertexCount());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (uint32_t i : m.indices) ASSERT_LT(i, m.VertexCount());
        for (const Vec3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.0f, 1e-3f);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(m.boundsMin[axis], c.min[axis], 1e-3f);
            EXPECT_NEAR(m.boundsMax[axis], c.max[axis], 1e-3f);
        }
        size_t facing = 0, degenerate = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                       d = m.positions[m.indices[t + 2]];
            // Left-handed world: a triangle seen counter-clockwise has cross(b - a, c - a) pointing away.
            const Vec3 face = -glm::cross(b - a, d - a);
            // A triangle squeezed to a line or point has no direction, so it is counted apart and
            // cannot fail the winding check.
            if (glm::length(face) < 1e-7f) {
                ++degenerate;
                continue;
            }
            // Left unnormalised, since only the sign of the dot product matters.
            const Vec3 normal =
                m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            if (glm::dot(face, normal) > 0) ++facing;
        }
        EXPECT_EQ(facing + degenerate, m.TriangleCount());
        // The torus is left out because the normals on the inner side of its ring point towards
        // the centre.
        if (c.kind != PrimitiveKind::Plane && c.kind != PrimitiveKind::Quad && c.kind != PrimitiveKind::Torus) {
            // Closed shapes round their centre: normals point away from it.
            for (size_t i = 0; i < m.VertexCount(); ++i) {
                // A vertex at the centre itself has no outward direction to compare with.
                if (glm::length(m.positions[i]) > 1e-3f) {
                    EXPECT_GE(glm::dot(m.normals[i], m.positions[i]), -1e-3f);
                }
            }
        }
    }
}

TEST(Primitives, NamesAreReadInAnyCaseAndUnknownNamesAreRefused) {
    EXPECT_EQ(PrimitiveFromName("Box"), PrimitiveKind::Box);
    // "CUBE" is a second name for the box.
    EXPECT_EQ(PrimitiveFromName("CUBE"), PrimitiveKind::Box);
    EXPECT_EQ(PrimitiveFromName("capsule"), PrimitiveKind::Capsule);
    EXPECT_EQ(PrimitiveFromName("Quad"), PrimitiveKind::Quad);
    EXPECT_EQ(PrimitiveFromName("RoundedBox"), PrimitiveKind::RoundedBox);
    EXPECT_EQ(PrimitiveFromName("taperedCapsule"), PrimitiveKind::TaperedCapsule);
    EXPECT_FALSE(PrimitiveFromName("teapot"));
    EXPECT_FALSE(PrimitiveFromName(""));
}

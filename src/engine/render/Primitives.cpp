#include "engine/render/Primitives.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

uint32_t AddVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<uint32_t>(m.positions.size() - 1);
}

// A flat quad from four corners in order around it; the winding is fixed afterwards.
void AddQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    const uint32_t i0 = AddVertex(m, a, n, {0, 1}), i1 = AddVertex(m, b, n, {1, 1}),
                   i2 = AddVertex(m, c, n, {1, 0}), i3 = AddVertex(m, d, n, {0, 0});
    m.indices.insert(m.indices.end(), {i0, i1, i2, i0, i2, i3});
}

MeshData Box() {
    MeshData m;
    const std::array<Vec3, 6> normals{Vec3{1, 0, 0},  Vec3{-1, 0, 0}, Vec3{0, 1, 0},
                                      Vec3{0, -1, 0}, Vec3{0, 0, 1},  Vec3{0, 0, -1}};
    for (const Vec3& n : normals) {
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 v = glm::cross(n, u);
        const Vec3 c = n * 0.5f;
        AddQuad(m, c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f, c + u * 0.5f + v * 0.5f,
                c - u * 0.5f + v * 0.5f, n);
    }
    return m;
}

// A surface of revolution about y: rings of (radius, y, normal) from bottom to top.
struct Ring {
    float radius, y;
    float normalRadial, normalY;
    float v;
};

void Revolve(MeshData& m, const std::vector<Ring>& rings, int segments) {
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (const Ring& r : rings) {
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float cx = std::sin(a), cz = std::cos(a);
            AddVertex(m, {cx * r.radius, r.y, cz * r.radius},
                      glm::normalize(Vec3{cx * r.normalRadial, r.normalY, cz * r.normalRadial}),
                      {static_cast<float>(s) / static_cast<float>(segments), r.v});
        }
    }
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t r = 0; r + 1 < rings.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = base + r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            // Degenerate triangles at the poles are harmless and keep the code simple.
            m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
        }
    }
}

void Cap(MeshData& m, float y, float radius, float ny, int segments) {
    const uint32_t centre = AddVertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        AddVertex(m, {std::sin(a) * radius, y, std::cos(a) * radius}, {0, ny, 0},
                  {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
        m.indices.insert(m.indices.end(), {centre, first + s, first + s + 1});
}

MeshData Sphere(float radius, float halfHeight, int segments, int ringsPerHalf) {
    // A sphere (halfHeight 0) or a capsule: two hemispheres pulled apart by 2 x halfHeight.
    std::vector<Ring> rings;
    for (int i = 0; i <= ringsPerHalf; ++i) {  // bottom hemisphere, from the pole up
        const float t = -kPi / 2 + (kPi / 2) * static_cast<float>(i) / static_cast<float>(ringsPerHalf);
        rings.push_back(
            {std::cos(t) * radius, std::sin(t) * radius - halfHeight, std::cos(t), std::sin(t), 0});
    }
    for (int i = 0; i <= ringsPerHalf; ++i) {  // top hemisphere, from the equator up
        const float t = (kPi / 2) * static_cast<float>(i) / static_cast<float>(ringsPerHalf);
        rings.push_back(
            {std::cos(t) * radius, std::sin(t) * radius + halfHeight, std::cos(t), std::sin(t), 0});
    }
    const float total = rings.back().y - rings.front().y;
    for (Ring& r : rings) r.v = (r.y - rings.front().y) / total;
    MeshData m;
    Revolve(m, rings, segments);
    return m;
}

MeshData Cylinder() {
    MeshData m;
    Revolve(m, {{0.5f, -1, 1, 0, 0}, {0.5f, 1, 1, 0, 1}}, 24);
    Cap(m, 1, 0.5f, 1, 24);
    Cap(m, -1, 0.5f, -1, 24);
    return m;
}
}  // namespace

MeshData MakePrimitive(PrimitiveKind kind) {
    MeshData m;
    switch (kind) {
        case PrimitiveKind::Box:
            m = Box();
            break;
        case PrimitiveKind::Sphere:
            m = Sphere(0.5f, 0, 24, 8);
            break;
        case PrimitiveKind::Capsule:
            m = Sphere(0.5f, 0.5f, 24, 6);
            break;
        case PrimitiveKind::Cylinder:
            m = Cylinder();
            break;
        case PrimitiveKind::Plane:
            AddQuad(m, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
            break;
        case PrimitiveKind::Quad:
            AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
            break;
    }
    m.FixWinding();
    m.ComputeBounds();
    return m;
}

std::optional<PrimitiveKind> PrimitiveFromName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "box" || lower == "cube") return PrimitiveKind::Box;
    if (lower == "sphere") return PrimitiveKind::Sphere;
    if (lower == "capsule") return PrimitiveKind::Capsule;
    if (lower == "cylinder") return PrimitiveKind::Cylinder;
    if (lower == "plane") return PrimitiveKind::Plane;
    if (lower == "quad") return PrimitiveKind::Quad;
    return std::nullopt;
}

}  // namespace engine

/*
 * Builds the engine's stock meshes from code. MakePrimitive picks a builder by kind, and the
 * builder appends vertices and indices to a MeshData through a few small helpers. Flat-sided
 * shapes are made of quads and triangles, round ones by turning a list of rings about y. The
 * builders do not share one triangle orientation, so MakePrimitive runs FixWinding on the finished
 * mesh before returning it.
 */
#include "engine/render/Primitives.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// The three arrays must grow together, because one index addresses position, normal and texture
// coordinate alike. Returns the new vertex's index for building triangles.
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
        // u must not be parallel to n, or the cross product is zero and the face collapses to a
        // line; so the y faces use x and the others use y. For n = (1, 0, 0), u is (0, 1, 0), v is
        // (0, 0, 1) and the first corner is (0.5, -0.5, -0.5).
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
    // The normal's parts away from the axis and along y. Revolve normalizes them, so any length
    // but zero will do.
    float normalRadial, normalY;
    float v;
};

// Places each ring as segments + 1 vertices, then joins it to the next ring with two triangles per
// segment. Rings must come in order along the profile; indices start at base, so m may already
// hold vertices.
void Revolve(MeshData& m, const std::vector<Ring>& rings, int segments) {
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (const Ring& r : rings) {
        // The last vertex repeats the first one's position but has u = 1 instead of 0; with one
        // shared vertex the last segment would run the whole texture backwards.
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

// The rim gets its own vertices, apart from the side's, because its normals point along y and not
// outwards. The index order is the same for ny = 1 and ny = -1, so the caps depend on the later
// FixWinding call.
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
    // The equator appears twice, once per hemisphere. For a capsule the band between the two rings
    // is the straight side; for a sphere they coincide and the band has no area.
    for (int i = 0; i <= ringsPerHalf; ++i) {  // top hemisphere, from the equator up
        const float t = (kPi / 2) * static_cast<float>(i) / static_cast<float>(ringsPerHalf);
        rings.push_back(
            {std::cos(t) * radius, std::sin(t) * radius + halfHeight, std::cos(t), std::sin(t), 0});
    }
    const float total = rings.back().y - rings.front().y;
    // v follows height, not distance along the surface. A capsule with radius and halfHeight 0.5
    // spans y from -1 to 1, so its equator rings at -0.5 and 0.5 get v 0.25 and 0.75.
    for (Ring& r : rings) r.v = (r.y - rings.front().y) / total;
    MeshData m;
    Revolve(m, rings, segments);
    return m;
}

void AddTriangle(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
    const uint32_t i0 = AddVertex(m, a, n, {0, 0}), i1 = AddVertex(m, b, n, {1, 0}), i2 = AddVertex(m, c, n, {0, 1});
    m.indices.insert(m.indices.end(), {i0, i1, i2});
}

// The tip is a ring of radius 0 rather than one vertex, so the slope's normal can still turn with
// the angle there.
MeshData Cone(int segments) {
    MeshData m;
    // The slope's normal leans up by radius / height = 0.5.
    Revolve(m, {{0.5f, -0.5f, 1, 0.5f, 0}, {0.0f, 0.5f, 1, 0.5f, 1}}, segments);
    Cap(m, -0.5f, 0.5f, -1, segments);
    return m;
}

MeshData Torus(int sides, int segments) {
    // Outer diameter 1, tube radius 0.125, lying on x-z.
    constexpr float kRing = 0.375f, kTube = 0.125f;
    std::vector<Ring> rings;
    for (int i = 0; i <= sides; ++i) {
        const float t = kPi - 2 * kPi * static_cast<float>(i) / sides;  // inner rim, round the bottom
        // With 12 sides, ring 0 lies at radius 0.375 - 0.125 = 0.25 and ring 6 at 0.5. Ring 12
        // returns to ring 0's place so that v can reach 1.
        rings.push_back({kRing + kTube * std::cos(t), kTube * std::sin(t), std::cos(t), std::sin(t),
                         static_cast<float>(i) / sides});
    }
    MeshData m;
    Revolve(m, rings, segments);
    return m;
}

MeshData Wedge() {
    // A 1 x 1 x 1 ramp: full height at +z, falling to the bottom edge at -z.
    MeshData m;
    const Vec3 a{-0.5f, -0.5f, -0.5f}, b{0.5f, -0.5f, -0.5f}, c{0.5f, -0.5f, 0.5f}, d{-0.5f, -0.5f, 0.5f};
    const Vec3 e{-0.5f, 0.5f, 0.5f}, f{0.5f, 0.5f, 0.5f};
    AddQuad(m, a, b, c, d, {0, -1, 0});
    AddQuad(m, d, c, f, e, {0, 0, 1});
    // The slope rises along (0, 1, 1); (0, 1, -1) is perpendicular to that and points up and
    // towards the low edge.
    AddQuad(m, a, b, f, e, glm::normalize(Vec3{0, 1, -1}));
    AddTriangle(m, a, d, e, {-1, 0, 0});
    AddTriangle(m, b, c, f, {1, 0, 0});
    return m;
}

MeshData RoundedBox(bool coarse) {
    // A 1 x 1 x 1 box whose edges round off with radius 0.1: a subdivided cube pushed onto the
    // rounded shape, so the normals turn smoothly over every edge.
    constexpr float kRadius = 0.1f, kInner = 0.5f - kRadius;
    // Grid lines crowd into the outer 0.1, where the surface bends; the flat middle from -0.4 to
    // 0.4 needs just one cell.
    const std::array<float, 8> steps{-0.5f, -kInner - kRadius * 0.7f, -kInner - kRadius * 0.3f, -kInner,
                                     kInner, kInner + kRadius * 0.3f, kInner + kRadius * 0.7f, 0.5f};
    const std::array<Vec3, 6> normals{Vec3{1, 0, 0},  Vec3{-1, 0, 0}, Vec3{0, 1, 0},
                                      Vec3{0, -1, 0}, Vec3{0, 0, 1},  Vec3{0, 0, -1}};
    const std::array<float, 4> coarseSteps{-0.5f, -kInner, kInner, 0.5f};
    MeshData m;
    const uint32_t kN = coarse ? static_cast<uint32_t>(coarseSteps.size()) : static_cast<uint32_t>(steps.size());
    auto step = [&](uint32_t i) { return coarse ? coarseSteps[i] : steps[i]; };
    for (const Vec3& n : normals) {
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 v = glm::cross(n, u);
        const uint32_t base = static_cast<uint32_t>(m.positions.size());
        for (uint32_t j = 0; j < kN; ++j)
            for (uint32_t i = 0; i < kN; ++i) {
                const Vec3 s = n * 0.5f + u * step(i) + v * step(j);
                // core is the nearest point of the inner cube, and the vertex goes 0.1 out from
                // it. Grid point (0.5, 0.47, 0.4) has core (0.4, 0.4, 0.4) and out (0.1, 0.07, 0),
                // so it lands near (0.482, 0.457, 0.4). On the flat middle, out runs along n and
                // the point stays put.
                const Vec3 core = glm::clamp(s, Vec3(-kInner), Vec3(kInner));
                const Vec3 out = s - core;
                const Vec3 dir = glm::length(out) > 1e-6f ? glm::normalize(out) : n;
                AddVertex(m, core + dir * kRadius, dir, {step(i) + 0.5f, step(j) + 0.5f});
            }
        for (uint32_t j = 0; j + 1 < kN; ++j)
            for (uint32_t i = 0; i + 1 < kN; ++i) {
                const uint32_t a = base + j * kN + i, b = a + 1, c = a + kN, d = c + 1;
                m.indices.insert(m.indices.end(), {a, b, d, a, d, c});
            }
    }
    return m;
}

MeshData TaperedCapsule(int kRings, int segments) {
    // Height 2 along y like the capsule; radius 0.5 at the bottom, 0.3 at the top (a limb, a torso).
    constexpr float kBottom = 0.5f, kTop = 0.3f;
    std::vector<Ring> rings;
    for (int i = 0; i <= kRings; ++i) {
        const float t = -kPi / 2 + (kPi / 2) * static_cast<float>(i) / kRings;
        // The offsets put the poles at y = -1 and 1. The widest rings of the two halves then sit
        // at -0.5 and 0.7, and the side between them narrows from 0.5 to 0.3.
        rings.push_back({std::cos(t) * kBottom, std::sin(t) * kBottom - 1 + kBottom, std::cos(t), std::sin(t), 0});
    }
    for (int i = 0; i <= kRings; ++i) {
        const float t = (kPi / 2) * static_cast<float>(i) / kRings;
        rings.push_back({std::cos(t) * kTop, std::sin(t) * kTop + 1 - kTop, std::cos(t), std::sin(t), 0});
    }
    for (Ring& r : rings) r.v = (r.y + 1) * 0.5f;
    MeshData m;
    Revolve(m, rings, segments);
    return m;
}

MeshData Cylinder(int segments) {
    MeshData m;
    Revolve(m, {{0.5f, -1, 1, 0, 0}, {0.5f, 1, 1, 0, 1}}, segments);
    Cap(m, 1, 0.5f, 1, segments);
    Cap(m, -1, 0.5f, -1, segments);
    return m;
}
}  // namespace

MeshData MakePrimitive(PrimitiveKind kind, bool coarse) {
    // The coarse shapes have about a third of the triangles, for models seen from afar.
    const int round = coarse ? 10 : 24;
    MeshData m;
    switch (kind) {
        case PrimitiveKind::Box:
            m = Box();
            break;
        case PrimitiveKind::Sphere:
            m = Sphere(0.5f, 0, round, coarse ? 4 : 8);
            break;
        case PrimitiveKind::Capsule:
            m = Sphere(0.5f, 0.5f, round, coarse ? 3 : 6);
            break;
        case PrimitiveKind::Cylinder:
            m = Cylinder(round);
            break;
        case PrimitiveKind::Plane:
            AddQuad(m, {-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
            break;
        case PrimitiveKind::Quad:
            AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
            break;
        case PrimitiveKind::Cone:
            m = Cone(round);
            break;
        case PrimitiveKind::Torus:
            m = Torus(coarse ? 6 : 12, coarse ? 12 : 32);
            break;
        case PrimitiveKind::Wedge:
            m = Wedge();
            break;
        case PrimitiveKind::RoundedBox:
            m = RoundedBox(coarse);
            break;
        case PrimitiveKind::TaperedCapsule:
            m = TaperedCapsule(coarse ? 3 : 6, coarse ? 9 : 20);
            break;
    }
    // Has to come after the switch: Box orders its corners so that their cross product runs along
    // the normal, Plane so that it runs against it.
    m.FixWinding();
    m.ComputeBounds();
    return m;
}

std::optional<PrimitiveKind> PrimitiveFromName(std::string_view name) {
    std::string lower(name);
    // std::tolower is undefined for negative values other than EOF, and a plain char can be
    // negative for non-ASCII bytes; hence the cast to unsigned char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "box" || lower == "cube") return PrimitiveKind::Box;
    if (lower == "sphere") return PrimitiveKind::Sphere;
    if (lower == "capsule") return PrimitiveKind::Capsule;
    if (lower == "cylinder") return PrimitiveKind::Cylinder;
    if (lower == "plane") return PrimitiveKind::Plane;
    if (lower == "quad") return PrimitiveKind::Quad;
    if (lower == "cone") return PrimitiveKind::Cone;
    if (lower == "torus") return PrimitiveKind::Torus;
    if (lower == "wedge") return PrimitiveKind::Wedge;
    if (lower == "roundedbox") return PrimitiveKind::RoundedBox;
    if (lower == "taperedcapsule") return PrimitiveKind::TaperedCapsule;
    return std::nullopt;
}

}  // namespace engine

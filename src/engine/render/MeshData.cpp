#include "engine/render/MeshData.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {
// Our world is left-handed (x right, y up, z forward), so a triangle that winds counter-clockwise
// for its viewer has cross(b - a, c - a) pointing away from that viewer.
Vec3 FaceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    return -glm::cross(b - a, c - a);
}
}  // namespace

void MeshData::ComputeBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = boundsCentre = Vec3(0.0f);
        boundsRadius = 0;
        return;
    }
    boundsMin = boundsMax = positions.front();
    for (const Vec3& p : positions) {
        boundsMin = glm::min(boundsMin, p);
        boundsMax = glm::max(boundsMax, p);
    }
    boundsCentre = (boundsMin + boundsMax) * 0.5f;
    float r2 = 0;
    for (const Vec3& p : positions) r2 = std::max(r2, glm::dot(p - boundsCentre, p - boundsCentre));
    boundsRadius = std::sqrt(r2);
}

void MeshData::ComputeNormals() {
    normals.assign(positions.size(), Vec3(0.0f));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        const Vec3 n = FaceNormal(positions[a], positions[b], positions[c]);  // length ~ 2 x area
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) {
        const float len = glm::length(n);
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    }
}

void MeshData::FixWinding() {
    if (normals.size() != positions.size()) return;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        const Vec3 face = FaceNormal(positions[a], positions[b], positions[c]);
        const Vec3 vertex = normals[a] + normals[b] + normals[c];
        if (glm::dot(face, vertex) < 0) std::swap(indices[i + 1], indices[i + 2]);
    }
}

}  // namespace engine

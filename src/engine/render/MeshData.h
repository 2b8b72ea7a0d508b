#pragma once
// Triangle mesh on the CPU side: one normal and one texture coordinate per vertex, 32-bit indices.
// Front faces wind counter-clockwise as seen from the side their normal points to.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/type_precision.hpp>

#include "engine/core/Math.h"

namespace engine {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    // Optional, per vertex: rgb multiplies the renderer's colour, a is a SurfaceMaterial (0: the
    // renderer's own). Composite models fill it; other meshes leave it empty.
    std::vector<Vec4> colors;
    std::vector<uint32_t> indices;  // three per triangle
    // A skin (glTF meshes only; empty otherwise): per vertex four joints (indices into skinJoints)
    // and their weights adding up to one; per joint the bone's name and its inverse bind matrix.
    std::vector<glm::u16vec4> joints;
    std::vector<Vec4> weights;
    std::vector<std::string> skinJoints;
    std::vector<Mat4> inverseBind;
    Vec3 boundsMin{0.0f}, boundsMax{0.0f};
    Vec3 boundsCentre{0.0f};
    float boundsRadius = 0;  // sphere around boundsCentre holding every vertex

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    bool Skinned() const { return !skinJoints.empty() && joints.size() == positions.size(); }
    // Recomputes the bounds from the positions.
    void ComputeBounds();
    // Smooth normals from the faces (area-weighted), for meshes that come without them.
    void ComputeNormals();
    // Swaps the winding of every triangle that does not face the way its vertex normals point.
    void FixWinding();
};

}  // namespace engine

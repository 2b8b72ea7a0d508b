#pragma once
// The built-in meshes, in object space, centred on the origin:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Capsule   height 2 along y, radius 0.5
//   Cylinder  height 2 along y, radius 0.5, with caps
//   Plane     10 x 10 on x-z, facing +y
//   Quad      1 x 1 on x-y, facing -z (towards a camera that looks along +z)
#include <optional>
#include <string_view>

#include "engine/render/MeshData.h"

namespace engine {

enum class PrimitiveKind { Box, Sphere, Capsule, Cylinder, Plane, Quad };

MeshData MakePrimitive(PrimitiveKind kind);
// "box" (or "cube"), "sphere", "capsule", "cylinder", "plane", "quad"; any letter case.
std::optional<PrimitiveKind> PrimitiveFromName(std::string_view name);

}  // namespace engine

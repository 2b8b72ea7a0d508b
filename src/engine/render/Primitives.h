#pragma once
// The built-in meshes, in object space, centred on the origin:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Capsule   height 2 along y, radius 0.5
//   Cylinder  height 2 along y, radius 0.5, with caps
//   Plane     10 x 10 on x-z, facing +y
//   Quad      1 x 1 on x-y, facing -z (towards a camera that looks along +z)
//   Cone      height 1 along y, base diameter 1, with a base cap
//   Torus     outer diameter 1 on x-z, tube radius 0.125
//   Wedge     1 x 1 x 1 ramp, full height at +z down to the bottom edge at -z
//   RoundedBox      1 x 1 x 1 with edges rounded at radius 0.1
//   TaperedCapsule  height 2 along y, radius 0.5 at the bottom and 0.3 at the top
#include <optional>
#include <string_view>

#include "engine/render/MeshData.h"

namespace engine {

enum class PrimitiveKind { Box, Sphere, Capsule, Cylinder, Plane, Quad, Cone, Torus, Wedge, RoundedBox, TaperedCapsule };

// `coarse`: about a third of the triangles of the round shapes (a model's distant version).
MeshData MakePrimitive(PrimitiveKind kind, bool coarse = false);
// "box" (or "cube"), "sphere", "capsule", "cylinder", "plane", "quad", "cone", "torus", "wedge",
// "roundedbox", "taperedcapsule"; any letter case.
std::optional<PrimitiveKind> PrimitiveFromName(std::string_view name);

}  // namespace engine

#pragma once
// The physics layer's static colliders as navmesh input.
#include <cstdint>

#include "engine/nav/NavGeometry.h"

namespace engine::nav_internal {

NavGeometry CollectSceneGeometry(uint32_t layerMask);

}  // namespace engine::nav_internal

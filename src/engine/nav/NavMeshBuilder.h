#pragma once
// Builds a tiled navmesh from level geometry with Recast: triangles are voxelised, surfaces steeper
// than maxSlope, too low or too close to walls are dropped, solid boxes are hollowed out, and each
// tile's walkable area becomes convex polygons for Detour. Tiles are built on worker threads and
// joined before Build returns. Cost grows with the level's area over cellSize squared.
#include <memory>

#include "engine/nav/NavBuildSettings.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshData.h"

namespace engine {

class NavMeshBuilder {
public:
    // The navmesh, or null after one error line saying why none could be built (no geometry, no
    // walkable surface, bad settings, a level too large). Non-finite or badly indexed triangles and
    // degenerate boxes are skipped; when the build still succeeds one error line counts them.
    // `threads` 0 picks the machine's core count (at most 8); 1 builds on the calling thread.
    static std::unique_ptr<NavMeshData> Build(const NavGeometry& geometry, const NavBuildSettings& settings,
                                              int threads = 0);
};

}  // namespace engine

#pragma once
// How a navmesh is built: the agent it is made for and the voxel grid it is sampled on. One navmesh
// serves every agent; agents wider or taller than these walk into walls. Distances in metres.
namespace engine {

// How each tile's walkable area is split into regions before polygons are made.
enum class NavPartition {
    Watershed,  // even polygons, slowest (about 1.6x Layers on a 200 x 200 m level)
    Monotone,   // fast, but long thin polygons
    Layers,     // fast, few polygons; suits tiles with many obstacles
};

struct NavBuildSettings {
    float agentRadius = 0.5f;           // clearance kept from walls and obstacles
    float agentHeight = 2.0f;           // headroom needed
    float agentClimb = 0.4f;            // highest step walked up
    float maxSlope = 45.0f;             // degrees, steepest walkable surface, 0..89
    float cellSize = 0.25f;             // horizontal voxel, radius / 2 to radius / 3 is typical
    float cellHeight = 0.1f;            // vertical voxel
    int tileSize = 128;                 // cells along each side of a tile, 16..1024
    float minRegionSize = 2.0f;         // walkable islands smaller than this (side, metres) are dropped
    float mergeRegionSize = 5.0f;       // regions smaller than this are merged into neighbours
    float maxEdgeLength = 12.0f;        // longest polygon edge along walls
    float maxEdgeError = 1.3f;          // cells, how far a simplified wall may stray from the voxels
    float detailSampleDistance = 6.0f;  // cells (>= 1), spacing of height samples on the surface
    float detailMaxError = 1.0f;        // cell heights, allowed surface height error
    NavPartition partition = NavPartition::Layers;
    int maxPathNodes = 4096;  // search nodes of path queries, bounds their cost
};

}  // namespace engine

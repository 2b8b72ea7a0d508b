/*
 * Turns level triangles and solid boxes into a tiled Detour navmesh ready for queries. Build
 * checks the settings, drops unusable input, lays a tile grid over the rest and sorts triangles
 * and boxes into the tiles they touch. Worker threads then run BuildTile, which takes one tile
 * through Recast from voxels to polygons, reading a shared Input and writing only its own result
 * slot. Once the workers have finished, the calling thread adds the tiles to the navmesh one by
 * one. One failed tile fails the whole build.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/nav/internal/DetourInternal.h"

namespace engine {

namespace {

// Coordinates beyond this are treated as broken input: the voxel grid could not index them.
constexpr float kMaxCoordinate = 1.0e5f;
// Detour refs hold tile and polygon numbers in 22 bits.
constexpr int kMaxTileBits = 14;
// Recast stores span heights in 13 bits.
constexpr int kMaxHeightCells = 8000;

// Keeps the first error Recast reports so the build's one error line can name it.
class BuildContext : public rcContext {
public:
    // Logging must be on for Recast to call doLog; the timers are not used, so they are switched
    // off again.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string firstError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<size_t>(len));
    }
};

// These deleters let BuildTile return from any step without freeing its Recast objects by hand.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Returns the text of the first broken rule, or an empty string when all hold. The cell sizes are
// tested first because later checks divide by cellSize or compare with cellHeight.
std::string CheckSettings(const NavBuildSettings& s) {
    auto bad = [](const char* name, float v, const char* rule) {
        return fmt::format("{} = {} ({})", name, v, rule);
    };
    // Infinity would pass the comparison alone, so finiteness is tested as well.
    auto positive = [](float v) { return std::isfinite(v) && v > 0; };
    if (!positive(s.cellSize)) return bad("cellSize", s.cellSize, "must be > 0");
    if (!positive(s.cellHeight)) return bad("cellHeight", s.cellHeight, "must be > 0");
    if (!positive(s.agentRadius)) return bad("agentRadius", s.agentRadius, "must be > 0");
    if (!positive(s.agentHeight) || s.agentHeight < 3 * s.cellHeight)
        return bad("agentHeight", s.agentHeight, "must be at least 3 cell heights");
    if (!std::isfinite(s.agentClimb) || s.agentClimb < 0 || s.agentClimb >= s.agentHeight)
        return bad("agentClimb", s.agentClimb, "must be >= 0 and below agentHeight");
    if (!std::isfinite(s.maxSlope) || s.maxSlope < 0 || s.maxSlope > 89.0f)
        return bad("maxSlope", s.maxSlope, "must be 0..89 degrees");
    if (s.tileSize < 16 || s.tileSize > 1024)
        return bad("tileSize", float(s.tileSize), "must be 16..1024 cells");
    if (s.agentRadius / s.cellSize > 200) return bad("agentRadius", s.agentRadius, "must be under 200 cells");
    if (!std::isfinite(s.minRegionSize) || s.minRegionSize < 0)
        return bad("minRegionSize", s.minRegionSize, "must be >= 0");
    if (!std::isfinite(s.mergeRegionSize) || s.mergeRegionSize < 0)
        return bad("mergeRegionSize", s.mergeRegionSize, "must be >= 0");
    if (!positive(s.maxEdgeLength)) return bad("maxEdgeLength", s.maxEdgeLength, "must be > 0");
    if (!positive(s.maxEdgeError)) return bad("maxEdgeError", s.maxEdgeError, "must be > 0");
    // Recast's detail pass divides by the sample distance: 0 ("no samples") crashes it.
    if (!std::isfinite(s.detailSampleDistance) || s.detailSampleDistance < 1)
        return bad("detailSampleDistance", s.detailSampleDistance, "must be >= 1 cell");
    if (!std::isfinite(s.detailMaxError) || s.detailMaxError < 0)
        return bad("detailMaxError", s.detailMaxError, "must be >= 0");
    if (s.maxPathNodes < 16 || s.maxPathNodes > 65535)
        return bad("maxPathNodes", float(s.maxPathNodes), "must be 16..65535");
    return {};
}

// The limit applies to each axis separately and is exclusive; NaN and infinity are caught by
// IsFinite.
bool UsableVertex(const Vec3& v) {
    return IsFinite(v) && std::abs(v.x) < kMaxCoordinate && std::abs(v.y) < kMaxCoordinate &&
           std::abs(v.z) < kMaxCoordinate;
}

// What every tile build reads; filled once, shared read-only by the workers.
struct Input {
    // Points at the caller's settings, which stay alive because Build joins its workers before
    // returning.
    const NavBuildSettings* settings = nullptr;
    // The bounds in here stay zero; BuildTile fills them in on its own copy.
    rcConfig base{};                          // tile-independent part of the Recast configuration
    // Holds unusable vertices too, so the indices in tris stay the same as in the source geometry.
    std::vector<float> verts;                 // x, y, z per vertex
    std::vector<int> tris;                    // usable triangles only
    // Zero for triangles too steep to walk on or facing down. They are still rasterised, as
    // obstacles.
    std::vector<unsigned char> areas;         // per usable triangle
    std::vector<NavBox> boxes;                // usable solid boxes
    std::vector<std::vector<int>> tileTris;   // per tile: indices into tris / 3
    std::vector<std::vector<int>> tileBoxes;  // per tile: indices into boxes
    // Bounds of the usable triangles, lowered by almost a cell and raised by the agent's height.
    // Boxes do not widen them.
    Vec3 bmin{0.0f}, bmax{0.0f};
    int tilesX = 0, tilesZ = 0;
    float tileWorld = 0;  // metres per tile side
};

// Null data with an empty error means the tile has nothing to walk on, which is not a failure.
struct TileResult {
    unsigned char* data = nullptr;  // Detour tile, freed by the navmesh once added
    int size = 0;
    int polygons = 0;
    std::string error;  // Recast failed on this tile
};

// Marks the spans whose floor lies inside the box unwalkable. The box's top surface and the ground
// it stands on sit on its boundary and are spared by a margin of two cell heights; the hollow
// inside (its inner floor, or ground enclosed by it) is not.
void MarkSolidBox(rcCompactHeightfield& chf, const NavBox& box) {
    const float cs = chf.cs, ch = chf.ch;
    const float margin = 2.0f * ch;
    // The conjugate is the inverse only for a unit quaternion, which is why Build normalises each
    // box's rotation.
    const Quat inv = glm::conjugate(box.rotation);
    Vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const Vec3 c((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        const Vec3 w = box.center + box.rotation * (c * box.halfExtents);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    // The box's world bounds limit the scan to nearby cells. For a box outside this grid the
    // clamped range comes out empty, with the first index above the last, and the loops do not
    // run.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - chf.bmin[0]) / cs)));
    const int x1 = std::min(chf.width - 1, static_cast<int>(std::floor((hi.x - chf.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - chf.bmin[2]) / cs)));
    const int z1 = std::min(chf.height - 1, static_cast<int>(std::floor((hi.z - chf.bmin[2]) / cs)));
    const Vec3 h = box.halfExtents;
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            // A cell covers one grid column; its spans, one for each open space with a floor, lie
            // in a row from cell.index.
            const rcCompactCell& cell = chf.cells[x + z * chf.width];
            for (unsigned i = cell.index, n = cell.index + cell.count; i < n; ++i) {
                if (chf.areas[i] == RC_NULL_AREA) continue;
                // The test point is the centre of the cell at the height of the span's floor.
                const Vec3 p(chf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs,
                             chf.bmin[1] + static_cast<float>(chf.spans[i].y) * ch,
                             chf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs);
                const Vec3 l = inv * (p - box.center);
                // The margin shifts the height range down at both ends. For a box from y = 0 to 1
                // with cellHeight 0.1, floors between -0.2 and 0.8 are marked, while the top at
                // 1.0 stays walkable even when voxel rounding puts it a cell lower.
                if (std::abs(l.x) < h.x && std::abs(l.z) < h.z && l.y > -h.y - margin && l.y < h.y - margin)
                    chf.areas[i] = RC_NULL_AREA;
            }
        }
    }
}

// Runs the Recast steps for one tile, each on the previous step's output. It returns early without
// an error when a step leaves nothing walkable, and with an error naming the step when Recast
// fails.
TileResult BuildTile(const Input& in, int tx, int tz, BuildContext& ctx) {
    TileResult out;
    const NavBuildSettings& s = *in.settings;
    const std::vector<int>& tileTris = in.tileTris[tx + tz * in.tilesX];
    if (tileTris.empty()) return out;

    // A private copy, since the workers share the Input and the bounds differ for each tile.
    rcConfig cfg = in.base;
    // The tile is widened by the border on all four sides, so erosion and regions near its edge
    // see the neighbouring geometry. With 32 m tiles and a border of 5 cells of 0.25 m, tile 1
    // runs from 30.75 m to 65.25 m past the minimum: 34.5 m, or the 138 cells of cfg.width.
    cfg.bmin[0] =
        in.bmin.x + static_cast<float>(tx) * in.tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
    // Every tile uses the level's full height range, so cell heights mean the same in neighbouring
    // tiles and their edges can be matched.
    cfg.bmin[1] = in.bmin.y;
    cfg.bmin[2] =
        in.bmin.z + static_cast<float>(tz) * in.tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] =
        in.bmin.x + static_cast<float>(tx + 1) * in.tileWorld + static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[1] = in.bmax.y;
    cfg.bmax[2] =
        in.bmin.z + static_cast<float>(tz + 1) * in.tileWorld + static_cast<float>(cfg.borderSize) * cfg.cs;

    auto fail = [&](const char* step) {
        out.error = fmt::format("{} failed on tile ({}, {}){}{}", step, tx, tz,
                                ctx.firstError.empty() ? "" : ": ", ctx.firstError);
        return out;
    };

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("rcCreateHeightfield");
    for (int t : tileTris) {
        // t counts triangles, tri holds vertex numbers, and both arrays are flat with three
        // entries per item, hence the factors of 3.
        const int* tri = &in.tris[static_cast<size_t>(t) * 3];
        if (!rcRasterizeTriangle(&ctx, &in.verts[tri[0] * 3], &in.verts[tri[1] * 3], &in.verts[tri[2] * 3],
                                 in.areas[t], *hf, cfg.walkableClimb))
            return fail("rcRasterizeTriangle");
    }
    // The order matters. The first filter makes low obstacles such as kerbs walkable; the next two
    // take away ledges and places without headroom. Run last, the first one could bring back spans
    // the others had rejected.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return fail("rcBuildCompactHeightfield");
    // The compact field replaces the solid one from here on, so its memory is released early;
    // several workers may hold such grids at once.
    hf.reset();
    // Must come before the erosion, so that the agent's radius is also kept clear around the areas
    // marked here.
    for (int b : in.tileBoxes[tx + tz * in.tilesX]) MarkSolidBox(*chf, in.boxes[b]);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("rcErodeWalkableArea");

    switch (s.partition) {
        case NavPartition::Watershed:
            // The watershed regions grow along this distance field, so it has to be built first.
            // The other two partitions do not need it.
            if (!rcBuildDistanceField(&ctx, *chf)) return fail("rcBuildDistanceField");
            if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
                return fail("rcBuildRegions");
            break;
        case NavPartition::Monotone:
            if (!rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
                return fail("rcBuildRegionsMonotone");
            break;
        case NavPartition::Layers:
            // Takes no merge size, so mergeRegionSize has no effect with this partition, which is
            // the default one.
            if (!rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea))
                return fail("rcBuildLayerRegions");
            break;
    }

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("rcBuildContours");
    // The tile has triangles, but nothing walkable was left after filtering and erosion.
    if (cset->nconts == 0) return out;

    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("rcBuildPolyMesh");
    if (pmesh->npolys == 0) return out;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("rcBuildPolyMeshDetail");
    // Released only now because the detail mesh samples its surface heights from the compact
    // field.
    chf.reset();
    cset.reset();

    for (int i = 0; i < pmesh->npolys; ++i) {
        // The flag is set before the next line overwrites the area it depends on. Detour's
        // standard filter passes polygons by their flags, so a polygon with flags 0 would not be
        // walked on.
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? nav_internal::kWalkFlag : 0;
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
    }

    dtNavMeshCreateParams p;
    // Zero means none for the fields not set below, such as the off-mesh connections.
    std::memset(&p, 0, sizeof(p));
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // These three are in metres, unlike the values of the same names in cfg, which count cells.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    p.tileX = tx;
    // Detour's second tile coordinate runs along world z.
    p.tileY = tz;
    p.tileLayer = 0;
    // Recast has already taken the border off these bounds, so they match the tile itself and not
    // the widened grid.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    // On success the buffer comes from Detour's allocator and must go back through dtFree unless a
    // navmesh takes it over.
    if (!dtCreateNavMeshData(&p, &out.data, &out.size)) {
        out.error = fmt::format("dtCreateNavMeshData failed on tile ({}, {}) with {} polygons", tx, tz,
                                pmesh->npolys);
        return out;
    }
    out.polygons = pmesh->npolys;
    return out;
}

// Only the automatic count is capped at 8; a request is limited by the number of tiles alone. With
// 16 cores and 4 tiles the automatic choice is 4. hardware_concurrency may report 0, which the
// clamp raises to 1.
int ThreadCount(int requested, int tiles) {
    const int automatic = std::min(8, static_cast<int>(std::thread::hardware_concurrency()));
    return std::clamp(requested > 0 ? requested : automatic, 1, std::max(1, tiles));
}

}  // namespace

// Each path that returns null logs one error line first. Skipped input alone does not fail the
// build as long as one usable triangle remains.
std::unique_ptr<NavMeshData> NavMeshBuilder::Build(const NavGeometry& g, const NavBuildSettings& s,
                                                   int threads) {
    const auto started = std::chrono::steady_clock::now();
    if (std::string problem = CheckSettings(s); !problem.empty()) {
        Log::Error("navmesh: cannot build: bad settings: " + problem);
        return nullptr;
    }

    // ---- Validate and gather the input -------------------------------------------------------
    Input in;
    in.settings = &s;
    const size_t nverts = g.vertices.size();
    std::vector<char> usable(nverts);
    for (size_t i = 0; i < nverts; ++i) usable[i] = UsableVertex(g.vertices[i]);
    int skippedTris = 0, skippedBoxes = 0;
    const size_t ntris = g.triangles.size() / 3;
    // Leftover indices count as one skipped triangle: 10 indices give three triangles and one
    // skipped.
    skippedTris += g.triangles.size() % 3 ? 1 : 0;
    in.tris.reserve(ntris * 3);
    // The bounds start inside out, so the first usable vertex sets both ends.
    in.bmin = Vec3(1e30f);
    in.bmax = Vec3(-1e30f);
    for (size_t t = 0; t < ntris; ++t) {
        const int* tri = &g.triangles[t * 3];
        bool ok = true;
        // The index range is tested before usable is read, because the indices come from the
        // caller and may be negative or too large.
        for (int k = 0; k < 3; ++k)
            ok = ok && tri[k] >= 0 && static_cast<size_t>(tri[k]) < nverts && usable[tri[k]];
        if (!ok) {
            ++skippedTris;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            in.tris.push_back(tri[k]);
            // Only vertices of accepted triangles count, so a stray vertex cannot stretch the tile
            // grid.
            in.bmin = glm::min(in.bmin, g.vertices[tri[k]]);
            in.bmax = glm::max(in.bmax, g.vertices[tri[k]]);
        }
    }
    for (const NavBox& b : g.solidBoxes) {
        // The length test refuses a zero or nearly zero rotation, which could not be normalised in
        // a meaningful way.
        const bool ok = UsableVertex(b.center) && IsFinite(b.rotation) && IsFinite(b.halfExtents) &&
                        b.halfExtents.x > 0 && b.halfExtents.y > 0 && b.halfExtents.z > 0 &&
                        glm::length(b.rotation) > 0.5f;
        if (ok) {
            NavBox nb = b;
            nb.rotation = glm::normalize(b.rotation);
            in.boxes.push_back(nb);
        } else {
            ++skippedBoxes;
        }
    }
    // Gives text such as "1 triangle and 2 solid boxes", or an empty string when nothing was
    // skipped.
    auto skippedNote = [&] {
        std::string note;
        if (skippedTris) note += fmt::format("{} triangle{}", skippedTris, skippedTris == 1 ? "" : "s");
        if (skippedBoxes)
            note += fmt::format("{}{} solid box{}", note.empty() ? "" : " and ", skippedBoxes,
                                skippedBoxes == 1 ? "" : "es");
        return note;
    };
    const int usedTris = static_cast<int>(in.tris.size() / 3);
    // Solid boxes alone are not enough: they only take walkable area away.
    if (usedTris == 0) {
        const std::string note = skippedNote();
        Log::Error(note.empty() ? std::string("navmesh: cannot build: the level has no geometry")
                                : "navmesh: cannot build: no usable geometry (" + note +
                                      " skipped: non-finite or out-of-range values)");
        return nullptr;
    }

    // ---- Grid and tiles ----------------------------------------------------------------------
    rcConfig& cfg = in.base;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius are rounded up and the climb down, so rounding never gives the agent less
    // room or a higher step than asked. The defaults give 20 cells of height, 4 of climb and 2 of
    // radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / s.cellSize);
    cfg.maxSimplificationError = s.maxEdgeError;
    // The setting is the side of a square and Recast wants its area in cells: 2 m at 0.25 m per
    // cell is 8 cells, so 64.
    cfg.minRegionArea = static_cast<int>(rcSqr(s.minRegionSize / s.cellSize));
    cfg.mergeRegionArea = static_cast<int>(rcSqr(s.mergeRegionSize / s.cellSize));
    // Detour accepts at most 6 vertices per polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    // The border must cover the erosion radius, with 3 more cells as padding. The default radius
    // of 2 cells gives 5, and a grid 128 + 2 * 5 = 138 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailMaxError;

    // Recast puts a surface at the top of the voxel holding it, up to one cell height too high.
    // Starting the grid just under one cell below the lowest point lands surfaces at that height,
    // and at whole cell heights above it, exactly.
    in.bmin.y -= cfg.ch * 0.999f;
    // Room above the highest surface so its headroom is seen as open.
    in.bmax.y += s.agentHeight;
    int gridW = 0, gridH = 0;
    // Only x and z enter the grid size. The call reads three floats from each address, relying on
    // x, y and z lying next to each other.
    rcCalcGridSize(&in.bmin.x, &in.bmax.x, cfg.cs, &gridW, &gridH);
    in.tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    // Rounds up, so 300 cells at 128 per tile need 3 tiles. A level thinner than half a cell
    // measures 0 cells and still gets one tile.
    in.tilesX = std::max(1, (gridW + cfg.tileSize - 1) / cfg.tileSize);
    in.tilesZ = std::max(1, (gridH + cfg.tileSize - 1) / cfg.tileSize);
    // Widened before multiplying, so that a huge level reaches the limit check below without
    // overflowing.
    const long long tileCount = static_cast<long long>(in.tilesX) * in.tilesZ;
    int tileBits = 0;
    while ((1ll << tileBits) < tileCount) ++tileBits;
    // At most 14 bits, or 16384 tiles, which leaves at least 8 bits for the polygons of each tile.
    if (tileBits > kMaxTileBits) {
        Log::Error(
            fmt::format("navmesh: cannot build: the level ({:.0f} x {:.0f} m) needs {} tiles, at most {}; "
                        "raise cellSize or tileSize",
                        in.bmax.x - in.bmin.x, in.bmax.z - in.bmin.z, tileCount, 1 << kMaxTileBits));
        return nullptr;
    }
    // Includes the headroom added above. At a cellHeight of 0.1 the limit is 800 m.
    if ((in.bmax.y - in.bmin.y) / cfg.ch > kMaxHeightCells) {
        Log::Error(fmt::format(
            "navmesh: cannot build: the level is {:.0f} m tall, at most {:.0f} m at cellHeight {}",
            in.bmax.y - in.bmin.y, kMaxHeightCells * cfg.ch, cfg.ch));
        return nullptr;
    }
    // More tiles mean fewer polygons in each: 100 tiles need 7 bits, leaving 15 bits, or 32768
    // polygons.
    const int polyBits = 22 - tileBits;

    in.verts.resize(nverts * 3);
    for (size_t i = 0; i < nverts; ++i) std::memcpy(&in.verts[i * 3], &g.vertices[i].x, sizeof(float) * 3);
    // Recast only marks the triangles that are flat enough and leaves the others as they are, so
    // they must start at 0. It judges by the normal, so winding decides which side can be walked
    // on.
    in.areas.assign(static_cast<size_t>(usedTris), 0);
    {
        BuildContext ctx;
        rcMarkWalkableTriangles(&ctx, s.maxSlope, in.verts.data(), static_cast<int>(nverts), in.tris.data(),
                                usedTris, in.areas.data());
    }

    // Each triangle and box goes to every tile its bounds touch, borders included.
    in.tileTris.resize(static_cast<size_t>(tileCount));
    in.tileBoxes.resize(static_cast<size_t>(tileCount));
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // With 32 m tiles and a 1.25 m border, a triangle from 10 m to 31 m past the minimum goes to
    // tiles 0 and 1, since 31 + 1.25 reaches past 32. Clamping puts shapes outside the grid into
    // an edge tile.
    auto forTiles = [&](Vec3 lo, Vec3 hi, auto&& add) {
        const int x0 = std::clamp(static_cast<int>(std::floor((lo.x - border - in.bmin.x) / in.tileWorld)), 0,
                                  in.tilesX - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor((hi.x + border - in.bmin.x) / in.tileWorld)), 0,
                                  in.tilesX - 1);
        const int z0 = std::clamp(static_cast<int>(std::floor((lo.z - border - in.bmin.z) / in.tileWorld)), 0,
                                  in.tilesZ - 1);
        const int z1 = std::clamp(static_cast<int>(std::floor((hi.z + border - in.bmin.z) / in.tileWorld)), 0,
                                  in.tilesZ - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) add(static_cast<size_t>(x + z * in.tilesX));
    };
    for (int t = 0; t < usedTris; ++t) {
        const Vec3 a = g.vertices[in.tris[t * 3]], b = g.vertices[in.tris[t * 3 + 1]],
                   c = g.vertices[in.tris[t * 3 + 2]];
        forTiles(glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c)),
                 [&](size_t i) { in.tileTris[i].push_back(t); });
    }
    for (size_t bi = 0; bi < in.boxes.size(); ++bi) {
        const NavBox& b = in.boxes[bi];
        const glm::mat3 m = glm::mat3_cast(b.rotation);
        Vec3 r(0.0f);  // world half size of the bounds
        // The columns of m are the box's axes in world space. A box with half extents of 1 turned
        // 45 degrees about y gets a half size of about 1.41 along x and z.
        for (int axis = 0; axis < 3; ++axis) r += glm::abs(m[axis]) * b.halfExtents[axis];
        forTiles(b.center - r, b.center + r,
                 [&](size_t i) { in.tileBoxes[i].push_back(static_cast<int>(bi)); });
    }

    // ---- Build the tiles ---------------------------------------------------------------------
    std::vector<TileResult> results(static_cast<size_t>(tileCount));
    // Hands each tile number to exactly one worker. Since results already has its full size and
    // each slot has one writer, no lock is needed.
    std::atomic<int> next{0};
    auto worker = [&] {
        // One context per worker, because firstError is written without any locking.
        BuildContext ctx;
        for (int i = next++; i < tileCount; i = next++)
            results[i] = BuildTile(in, i % in.tilesX, i / in.tilesX, ctx);
    };
    const int nthreads = ThreadCount(threads, static_cast<int>(tileCount));
    if (nthreads == 1) {
        worker();
    } else {
        std::vector<std::thread> pool;
        for (int i = 0; i < nthreads; ++i) pool.emplace_back(worker);
        // All workers must be done before results is read, and before the locals they hold by
        // reference go away.
        for (std::thread& t : pool) t.join();
    }

    // Frees the tiles not yet handed to the navmesh. Handed-over ones have been set to null, which
    // dtFree ignores.
    auto freeAll = [&] {
        for (TileResult& r : results) dtFree(r.data);
    };
    // Goes in tile order, so with several failures the lowest tile number is reported, whichever
    // worker finished first.
    for (const TileResult& r : results) {
        if (!r.error.empty()) {
            Log::Error("navmesh: cannot build: " + r.error);
            freeAll();
            return nullptr;
        }
    }

    // ---- Assemble ----------------------------------------------------------------------------
    std::unique_ptr<NavMeshData> out(new NavMeshData());
    nav_internal::MeshImpl& impl = out->Impl();
    impl.mesh = dtAllocNavMesh();
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    // The same origin BuildTile measures from, so tile (tx, tz) falls in its own place on Detour's
    // grid.
    rcVcopy(params.orig, &in.bmin.x);
    params.tileWidth = in.tileWorld;
    params.tileHeight = in.tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    if (!impl.mesh || dtStatusFailed(impl.mesh->init(&params))) {
        Log::Error("navmesh: cannot build: Detour could not set up a navmesh of " +
                   std::to_string(tileCount) + " tiles");
        freeAll();
        return nullptr;
    }
    int polygons = 0, tiles = 0;
    for (TileResult& r : results) {
        if (!r.data) continue;
        // Polygon numbers have to fit in polyBits. The navmesh takes over the buffer only when
        // addTile succeeds; after a failure r.data is still set and freeAll releases it.
        if (r.polygons >= params.maxPolys ||
            dtStatusFailed(impl.mesh->addTile(r.data, r.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            Log::Error(
                fmt::format("navmesh: cannot build: a tile of {} polygons does not fit (at most {}); "
                            "lower tileSize",
                            r.polygons, params.maxPolys));
            freeAll();
            return nullptr;
        }
        r.data = nullptr;  // owned by the navmesh now
        polygons += r.polygons;
        ++tiles;
    }
    // Nothing is left to free here: every tile with data was handed over in the loop above.
    if (polygons == 0) {
        Log::Error(fmt::format(
            "navmesh: cannot build: no walkable surface in {} triangle{} (slopes up to {} degrees, "
            "{} m of headroom, {} m from walls)",
            usedTris, usedTris == 1 ? "" : "s", s.maxSlope, s.agentHeight, s.agentRadius));
        return nullptr;
    }
    // Created last because the query works on the finished navmesh. maxPathNodes sizes its node
    // pool.
    impl.query = dtAllocNavMeshQuery();
    if (!impl.query || dtStatusFailed(impl.query->init(impl.mesh, s.maxPathNodes))) {
        Log::Error("navmesh: cannot build: Detour could not set up its query");
        return nullptr;
    }

    // Stored as a copy, so the result does not depend on the caller's settings object.
    out->settings_ = s;
    // These are the padded bounds, so the maximum lies one agent height above the highest vertex.
    out->boundsMin_ = in.bmin;
    out->boundsMax_ = in.bmax;
    // The defaults give (2, 4, 2) metres. Larger agents scale it up: a radius of 1 m gives 4 m
    // sideways.
    out->queryExtents_ = Vec3(std::max(2.0f, s.agentRadius * 4), std::max(4.0f, s.agentHeight * 2),
                              std::max(2.0f, s.agentRadius * 4));
    out->stats_.tiles = tiles;
    out->stats_.polygons = polygons;
    out->stats_.triangles = usedTris;
    out->stats_.skippedTriangles = skippedTris;
    out->stats_.buildMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    // The build has succeeded at this point; the line only reports that the navmesh leaves out
    // part of the input.
    if (skippedTris || skippedBoxes)
        Log::Error("navmesh: skipped " + skippedNote() + " with non-finite or out-of-range values");
    return out;
}

}  // namespace engine

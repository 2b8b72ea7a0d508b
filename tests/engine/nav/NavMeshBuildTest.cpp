// Building navmeshes from geometry, the queries on them, and input that cannot be built.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NavTestLevels.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshBuilder.h"

using namespace engine;
using navtest::PenLevel;
using navtest::WallLevel;

namespace {

// Builds a mesh and fails the calling test if the build logged any error, showing the first
// captured line. It uses EXPECT because gtest's ASSERT macros work only in functions returning
// void. The result may therefore be null, and callers assert on it before querying. The sink is
// local, so a sink that a test creates afterwards counts only that test's own lines.
std::unique_ptr<NavMeshData> BuildQuiet(const NavGeometry& g, const NavBuildSettings& s = {},
                                        int threads = 0) {
    CaptureSink log;
    auto mesh = NavMeshBuilder::Build(g, s, threads);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    return mesh;
}

// Matches the footprint of the wall in WallLevel(), whose half extents are 0.5 m in x and 8 m in
// z, so the two must change together. Height is ignored, and a point exactly on a face counts as
// outside.
bool InsideWall(const Vec3& p) {
    return std::abs(p.x) < 0.5f && std::abs(p.z) < 8.0f;
}

}  // namespace

TEST(NavMeshBuild, FloorIsWalkableAndTheInsideOfASolidBoxIsNot) {
    NavGeometry g = WallLevel();
    // A 6 x 4 x 6 m crate: as bare faces it is hollow, with 4 m of headroom over the floor inside.
    g.AddBox(NavBox{Vec3(-10, 2, -12), {1, 0, 0, 0}, Vec3(3, 2, 3)});
    // A slab 3 m up: the floor under it keeps its headroom and stays walkable.
    g.AddBox(NavBox{Vec3(10, 3.25f, -12), {1, 0, 0, 0}, Vec3(3, 0.25f, 3)});
    auto mesh = BuildQuiet(g);
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->GetStats().polygons, 0);

    // The query starts half a metre above the floor, so the answer must drop to y = 0 while x
    // stays where it was.
    auto floor = mesh->SamplePosition(Vec3(-10, 0.5f, 3), 1.0f);
    ASSERT_TRUE(floor);
    EXPECT_NEAR(floor->position.y, 0.0f, 0.05f);
    EXPECT_NEAR(floor->position.x, -10.0f, 1e-3f);

    // The crate spans x -13 to -7, z -15 to -9 and y 0 to 4. From its centre on the floor the
    // sides are 3 m away and the top 4 m, so a hit within 1 m can only be a surface inside it.
    auto inside = mesh->SamplePosition(Vec3(-10, 0, -12), 1.0f);
    EXPECT_FALSE(inside) << "walkable island inside the crate at (" << inside->position.x << ", "
                         << inside->position.y << ", " << inside->position.z << ")";
    auto top = mesh->SamplePosition(Vec3(-10, 4, -12), 0.2f);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->position.y, 4.0f, 0.05f);
    // The slab fills y 3.0 to 3.5, far beyond the 0.2 m search, so only the floor beneath it can
    // answer.
    auto under = mesh->SamplePosition(Vec3(10, 0, -12), 0.2f);
    ASSERT_TRUE(under);
    EXPECT_NEAR(under->position.y, 0.0f, 0.05f);

    // Next to a wall, the agent radius is kept clear.
    EXPECT_FALSE(mesh->SamplePosition(Vec3(0.7f, 0.0f, 0), 0.05f));
    // The wall face is at x = 0.5. These two probes bracket the walkable edge: nothing 0.2 m from
    // the face, something 0.8 m from it.
    EXPECT_TRUE(mesh->SamplePosition(Vec3(1.3f, 0.0f, 0), 0.05f));
}

TEST(NavMeshBuild, TopOfABoxAndATiltedRampStayWalkable) {
    NavGeometry g;
    g.AddFloor(Vec3(0.0f), 30.0f, 30.0f);
    // A low platform, and a ramp rising 1 m over 6 m leading up to it (tilted box).
    g.AddBox(NavBox{Vec3(8, 0.5f, 0), {1, 0, 0, 0}, Vec3(3, 0.5f, 3)});
    // About 9.5 degrees, a gentle slope.
    const float angle = std::atan2(1.0f, 6.0f);
    const Quat tilt = glm::angleAxis(angle, Vec3(0, 0, 1));  // raises +x
    const float len = std::sqrt(37.0f) * 0.5f;
    // The sloped length is sqrt(6² + 1²) = sqrt(37), about 6.08 m, and len is half of that.
    // Centred at x = 2, the ramp runs from about x = -1 at floor height to x = 5 at y = 1, where
    // the platform begins. Lowering the centre by the 0.1 m half thickness puts the upper surface,
    // not the middle of the box, on that line.
    g.AddBox(NavBox{Vec3(2, 0.5f - 0.1f, 0), tilt, Vec3(len, 0.1f, 2)});
    auto mesh = BuildQuiet(g);
    ASSERT_TRUE(mesh);

    auto top = mesh->SamplePosition(Vec3(8, 1.2f, 0), 0.5f);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->position.y, 1.0f, 0.2f);
    // The floor is 0.6 m below this point and the search reaches 0.4 m, so the floor cannot stand
    // in for the ramp.
    auto ramp = mesh->SamplePosition(Vec3(2, 0.6f, 0), 0.4f);
    ASSERT_TRUE(ramp) << "the ramp's surface was marked unwalkable";
    EXPECT_NEAR(ramp->position.y, 0.5f, 0.2f);

    // Reachable from the floor: a complete path up the ramp onto the platform.
    NavPath path = mesh->CalculatePath(Vec3(-8, 0, 0), Vec3(8, 1, 0));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
}

TEST(NavMeshBuild, PathGoesRoundTheWallWithEveryPartition) {
    for (NavPartition partition : {NavPartition::Watershed, NavPartition::Monotone, NavPartition::Layers}) {
        SCOPED_TRACE(static_cast<int>(partition));
        NavBuildSettings s;
        s.partition = partition;
        auto mesh = BuildQuiet(WallLevel(), s);
        ASSERT_TRUE(mesh);
        NavPath path = mesh->CalculatePath(Vec3(-10, 0, 0), Vec3(10, 0, 0));
        ASSERT_EQ(path.status, NavPathStatus::Complete);
        // Start, end and at least one bend, since the straight line is blocked.
        ASSERT_GE(path.corners.size(), 3u);
        EXPECT_NEAR(path.corners.front().x, -10.0f, 1e-3f);
        EXPECT_NEAR(path.corners.back().x, 10.0f, 1e-3f);
        // Round an end of the wall: at least the two legs to z = +-8.5.
        EXPECT_GT(path.Length(), 2.0f * std::hypot(10.0f, 8.5f) - 0.5f);
        for (size_t i = 1; i < path.corners.size(); ++i) {
            // A 13 m leg is probed about every 0.65 m, which is finer than the wall's 1 m
            // thickness.
            for (float t = 0; t <= 1.0f; t += 0.05f) {
                const Vec3 p = glm::mix(path.corners[i - 1], path.corners[i], t);
                ASSERT_FALSE(InsideWall(p)) << "segment " << i << " crosses the wall";
            }
        }
    }
}

TEST(NavMeshBuild, PathStatusForUnreachableAndOffMeshEnds) {
    auto mesh = BuildQuiet(PenLevel());
    ASSERT_TRUE(mesh);
    // Inside the pen is walkable but walled off from the rest.
    ASSERT_TRUE(mesh->SamplePosition(Vec3(15, 0, 15), 0.2f));
    NavPath partial = mesh->CalculatePath(Vec3(-10, 0, 0), Vec3(15, 0, 15));
    EXPECT_EQ(partial.status, NavPathStatus::Partial);
    ASSERT_FALSE(partial.corners.empty());
    // The pen's outer faces are 3.25 m from its centre, so a path that stops outside ends farther
    // away than 2.5 m.
    EXPECT_GT(glm::distance(partial.corners.back(), Vec3(15, 0, 15)), 2.5f);

    // The floor ends at 20 m, which leaves this target 80 m off the mesh on both axes. Unlike a
    // walled-off target, it yields no corners at all.
    EXPECT_EQ(mesh->CalculatePath(Vec3(-10, 0, 0), Vec3(100, 0, 100)).status, NavPathStatus::Invalid);
    EXPECT_TRUE(mesh->CalculatePath(Vec3(-10, 0, 0), Vec3(100, 0, 100)).corners.empty());
}

TEST(NavMeshBuild, RaycastStopsAtTheWallAndPassesOpenFloor) {
    auto mesh = BuildQuiet(WallLevel());
    ASSERT_TRUE(mesh);
    auto hit = mesh->Raycast(Vec3(-5, 0, 0), Vec3(5, 0, 0));
    ASSERT_TRUE(hit);
    // The walkable edge is one agent radius short of the wall face at x = -0.5.
    EXPECT_NEAR(hit->position.x, -1.0f, 0.3f);
    EXPECT_NEAR(hit->distance, 4.0f, 0.3f);
    // The normal points back towards the start of the ray, which travels along +x.
    EXPECT_LT(hit->normal.x, -0.9f);

    // The wall ends at z = 8, so this ray is clear, and a clear ray returns an empty result.
    EXPECT_FALSE(mesh->Raycast(Vec3(-5, 0, 12), Vec3(5, 0, 12)));
}

TEST(NavMeshBuild, QueriesRejectNonFiniteInputWithOneErrorLine) {
    auto mesh = BuildQuiet(WallLevel());
    ASSERT_TRUE(mesh);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Created after the build, so the count below covers the queries alone.
    CaptureSink log;
    EXPECT_FALSE(mesh->SamplePosition(Vec3(nan, 0, 0), 1.0f));
    EXPECT_EQ(mesh->CalculatePath(Vec3(0, 0, 12), Vec3(0, nan, 0)).status, NavPathStatus::Invalid);
    EXPECT_FALSE(mesh->Raycast(Vec3(INFINITY, 0, 0), Vec3(0, 0, 0)));
    EXPECT_EQ(log.CountSeverity(Severity::Error), 3u);
    // Distances that are not positive just find nothing.
    EXPECT_FALSE(mesh->SamplePosition(Vec3(-10, 0, 3), 0.0f));
    // NaN is not positive either, because every ordered comparison with it is false. As a distance
    // it is no error, unlike a NaN position.
    EXPECT_FALSE(mesh->SamplePosition(Vec3(-10, 0, 3), nan));
    // A huge search distance is fine.
    EXPECT_TRUE(mesh->SamplePosition(Vec3(-10, 50, 3), 1e30f));
    // The count is still 3, so none of the distance queries logged an error. The square of 1e30
    // overflows a float to infinity, yet that query must still find the floor 50 m below.
    EXPECT_EQ(log.CountSeverity(Severity::Error), 3u);
}

TEST(NavMeshBuild, TheSameNavmeshOnOneThreadOrMany) {
    NavBuildSettings s;
    s.tileSize = 32;  // many tiles
    auto one = BuildQuiet(PenLevel(), s, 1);
    auto many = BuildQuiet(PenLevel(), s, 4);
    ASSERT_TRUE(one && many);
    // More tiles than the four threads, so the work really is divided.
    EXPECT_GT(one->GetStats().tiles, 4);
    EXPECT_EQ(one->GetStats().polygons, many->GetStats().polygons);
    const NavPath a = one->CalculatePath(Vec3(-10, 0, 0), Vec3(10, 0, 0));
    const NavPath b = many->CalculatePath(Vec3(-10, 0, 0), Vec3(10, 0, 0));
    ASSERT_EQ(a.corners.size(), b.corners.size());
    // Compared without a tolerance: the order in which threads finish their tiles must not shift a
    // corner by even one bit.
    for (size_t i = 0; i < a.corners.size(); ++i) EXPECT_EQ(a.corners[i], b.corners[i]);
}

struct Unbuildable {
    const char* name;
    NavGeometry geometry;
    NavBuildSettings settings;
    const char* says;  // part of the error line
};

// Each case must return a null mesh and log exactly one line, an error containing the case's text.
TEST(NavMeshBuild, UnbuildableInputLogsOneErrorAndBuildsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Unbuildable> cases;
    cases.push_back({"no geometry", NavGeometry{}, {}, "no geometry"});
    {
        NavGeometry g;
        g.AddTriangle(Vec3(nan, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1));
        g.AddTriangle(Vec3(0, 0, 0), Vec3(1, 0, INFINITY), Vec3(0, 0, 1));
        cases.push_back({"non-finite vertices", g, {}, "2 triangles skipped"});
    }
    {
        NavGeometry g;
        g.vertices = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)};
        // With three vertices the valid indices are 0 to 2, so one triangle goes over the top and
        // the other below zero.
        g.triangles = {0, 1, 7, -1, 1, 2};
        cases.push_back({"indices out of range", g, {}, "skipped"});
    }
    {
        NavGeometry g;  // walls only
        g.AddTriangle(Vec3(0, 0, 0), Vec3(0, 3, 0), Vec3(0, 0, 5));
        g.AddTriangle(Vec3(0, 3, 0), Vec3(0, 3, 5), Vec3(0, 0, 5));
        cases.push_back({"vertical walls only", g, {}, "no walkable surface"});
    }
    {
        NavGeometry g;  // a 60 degree slope
        // A rise of 8.66 m over 5 m gives atan(1.732), or 60 degrees.
        g.AddTriangle(Vec3(0, 0, 0), Vec3(0, 0, 10), Vec3(5, 8.66f, 10));
        g.AddTriangle(Vec3(0, 0, 0), Vec3(5, 8.66f, 10), Vec3(5, 8.66f, 0));
        cases.push_back({"too steep", g, {}, "no walkable surface"});
    }
    {
        NavGeometry g;  // degenerate triangles: a point and a line
        // These vertices are finite and the triangles have no area, so the expected complaint is
        // about the missing surface, not about skipped input.
        g.AddTriangle(Vec3(1, 0, 1), Vec3(1, 0, 1), Vec3(1, 0, 1));
        g.AddTriangle(Vec3(0, 0, 0), Vec3(1, 0, 1), Vec3(2, 0, 2));
        cases.push_back({"degenerate triangles", g, {}, "no walkable surface"});
    }
    {
        NavGeometry g;
        g.AddFloor(Vec3(0.0f), 10, 10);
        NavBuildSettings s;
        s.cellSize = 0;
        cases.push_back({"zero cell size", g, s, "cellSize"});
    }
    {
        NavGeometry g;
        g.AddFloor(Vec3(0.0f), 10, 10);
        NavBuildSettings s;
        // A plain "less than zero" check would let NaN through.
        s.agentRadius = nan;
        cases.push_back({"NaN radius", g, s, "agentRadius"});
    }
    {
        NavGeometry g;  // Recast's detail pass cannot run without height samples
        g.AddFloor(Vec3(0.0f), 10, 10);
        NavBuildSettings s;
        s.detailSampleDistance = 0;
        cases.push_back({"no detail samples", g, s, "detailSampleDistance"});
    }
    {
        NavGeometry g;  // 90 km across at 5 cm cells
        g.AddFloor(Vec3(0.0f), 90000, 90000);
        NavBuildSettings s;
        // That makes 1.8 million cells a side, or 112,500 tiles of 16 cells, and over 12 billion
        // tiles in all.
        s.cellSize = 0.05f;
        s.tileSize = 16;
        cases.push_back({"level too large", g, s, "tiles"});
    }
    {
        NavGeometry g;  // coordinates far out of range count as broken input
        // Floats near 1e9 are 64 m apart, so a 10 m floor has no width left there.
        g.AddFloor(Vec3(1e9f, 0, 0), 10, 10);
        cases.push_back({"coordinates out of range", g, {}, "skipped"});
    }
    for (const Unbuildable& c : cases) {
        CaptureSink log;
        auto mesh = NavMeshBuilder::Build(c.geometry, c.settings);
        EXPECT_FALSE(mesh) << c.name;
        // Must be fatal, since the checks below read the first line.
        ASSERT_EQ(log.Lines().size(), 1u) << c.name;
        EXPECT_EQ(log.Lines()[0].severity, Severity::Error) << c.name;
        EXPECT_NE(log.Lines()[0].text.find(c.says), std::string::npos)
            << c.name << ": " << log.Lines()[0].text;
    }
}

TEST(NavMeshBuild, BrokenPiecesAreSkippedWithOneErrorWhenTheRestBuilds) {
    NavGeometry g = WallLevel();
    g.AddTriangle(Vec3(NAN, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1));
    g.solidBoxes.push_back(NavBox{Vec3(5, 0, 5), {1, 0, 0, 0}, Vec3(0, 1, 1)});  // zero width
    g.solidBoxes.push_back(NavBox{Vec3(5, NAN, 5), {1, 0, 0, 0}, Vec3(1, 1, 1)});
    CaptureSink log;
    // Calls the builder directly because BuildQuiet would fail on the error expected here.
    auto mesh = NavMeshBuilder::Build(g, {});
    ASSERT_TRUE(mesh);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("1 triangle and 2 solid boxes"), std::string::npos)
        << log.Lines()[0].text;
    // Counts triangles only; the two boxes appear just in the log line.
    EXPECT_EQ(mesh->GetStats().skippedTriangles, 1);
    EXPECT_EQ(mesh->CalculatePath(Vec3(-10, 0, 0), Vec3(10, 0, 0)).status, NavPathStatus::Complete);
}

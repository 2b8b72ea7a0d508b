/*
 * Checks how mesh and sprite names become library ids, and what happens when a name or its file is
 * bad. The fixture tests point the content root at a folder of small files and resolve names
 * through a fresh library, while the parsing test hands text straight to the OBJ and JSON parsers.
 * Good names must give the same id on a repeated call and log no error. Bad ones must give the
 * placeholder and a single error line, however often they are asked for.
 */
#include <gtest/gtest.h>

#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/SpriteLibrary.h"

using namespace engine;

namespace {
class ContentFixture : public ::testing::Test {
protected:
    // The path is relative, so these tests need the repository root as their working directory.
    void SetUp() override { ContentRoot::Set("tests/engine/render/fixtures/content"); }
    CaptureSink log_;
};
}  // namespace

TEST_F(ContentFixture, LevelMeshesLoadFromObjAndJsonFilesOnce) {
    MeshLibrary lib;
    const uint32_t wedge = lib.Resolve("wedge.obj");
    ASSERT_NE(wedge, MeshLibrary::kPlaceholder);
    const MeshData& m = lib.Get(wedge);
    EXPECT_EQ(m.VertexCount(), 4u);
    EXPECT_EQ(m.TriangleCount(), 2u);   // the quad face is split as a fan
    // OBJ counts v from the bottom, so the reader flips it to 1 - v, and the 0 expected here
    // stands for a 1 in the file.
    EXPECT_FLOAT_EQ(m.uvs[2].y, 0.0f);  // v counts from the top in textures
    EXPECT_EQ(lib.Resolve("wedge.obj"), wedge);
    // Holds only that this spelling gives a stable id, not that it shares the id of the short one.
    EXPECT_EQ(lib.Resolve("meshes/wedge.obj"), lib.Resolve("meshes/wedge.obj"));

    const uint32_t tri = lib.Resolve("triangle.json");
    ASSERT_NE(tri, MeshLibrary::kPlaceholder);
    EXPECT_EQ(lib.Get(tri).TriangleCount(), 1u);
    EXPECT_EQ(lib.Get(tri).normals.size(), 3u);  // computed when the file has none
    EXPECT_EQ(log_.CountSeverity(Severity::Error), 0u);
}

TEST_F(ContentFixture, BadMeshNamesAndFilesGiveOneErrorLineEachAndThePlaceholder) {
    struct Case {
        const char* name;
        const char* message;  // the start of the error line
    };
    // Where a message stops after the colon, the reason itself is left open; the exact parser
    // reasons are compared in the next test.
    const Case cases[] = {
        {"teapot", "mesh \"teapot\" (on Ring): unknown primitive"},
        {"missing.obj", "mesh \"missing.obj\" (on Ring): cannot read "},
        {"bad_index.obj", "mesh \"bad_index.obj\" (on Ring): "},
        {"bad_indices.json", "mesh \"bad_indices.json\" (on Ring): "},
        {"../secret.obj", "mesh \"../secret.obj\" (on Ring): not a valid content file name"},
    };
    MeshLibrary lib;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared per case but not between the two calls, so the count of one proves
        // that the second call repeats the placeholder without logging again.
        log_.Clear();
        EXPECT_EQ(lib.Resolve(c.name, "Ring"), MeshLibrary::kPlaceholder);
        EXPECT_EQ(lib.Resolve(c.name, "Ring"), MeshLibrary::kPlaceholder);
        ASSERT_EQ(log_.CountSeverity(Severity::Error), 1u);
        EXPECT_TRUE(log_.ContainsPrefix(c.message)) << log_.Lines()[0].text;
        EXPECT_NE(log_.Lines()[0].text.find("magenta placeholder"), std::string::npos);
    }
}

TEST(MeshParsing, MalformedObjAndJsonTextsAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        bool json;
        const char* reason;
    };
    // Negative OBJ indices count back from the newest vertex: with three vertices -3 is the first
    // and -4 names none. The JSON range ends at the vertex count minus one, so a single vertex
    // gives "from 0 to 0".
    const Case cases[] = {
        {"v 0 0 0\nv 1 0 0\nf 1 2 3\n", false, "face 1 names no vertex"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", false, "no faces"},  // the reader drops a face of two corners
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/9 2 3\n", false, "face 1 names no texture coordinate"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf -1 -2 -4\n", false, "face 1 names no vertex"},
        {"# nothing\n", false, "no faces"},
        {"{", true, "not valid JSON"},
        {"[]", true, "the document must be an object"},
        {R"({"positions": [0, 0, 0, 1], "indices": [0, 0, 0]})", true,
         "\"positions\" must hold a multiple of 3 numbers"},
        {R"({"positions": [0, 0, 0], "indices": [0, 0]})", true,
         "\"indices\" must hold a non-zero multiple of 3 entries"},
        {R"({"positions": [0, 0, 0], "indices": [0, 0, -1]})", true,
         "\"indices\" must be integers from 0 to 0"},
        {R"({"positions": [0, 0, 0], "normals": [0, 1], "indices": [0, 0, 0]})", true,
         "\"normals\" must hold a multiple of 3 numbers"},
        {R"({"positions": ["a", 0, 0], "indices": [0, 0, 0]})", true,
         "\"positions\" must be an array of numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh string per case, so a message left by an earlier one cannot match.
        std::string error;
        const auto mesh =
            c.json ? MeshLibrary::ParseJson(c.text, &error) : MeshLibrary::ParseObj(c.text, &error);
        EXPECT_FALSE(mesh);
        EXPECT_EQ(error, c.reason);
    }
    std::string error;
    // The valid counterpart of the -4 case: -3 -2 -1 names vertices 1, 2 and 3.
    const auto negative = MeshLibrary::ParseObj("v 0 0 0\nv 1 0 0\nv 0 1 0\nf -3 -2 -1\n", &error);
    ASSERT_TRUE(negative) << error;
    EXPECT_EQ(negative->TriangleCount(), 1u);
}

TEST_F(ContentFixture, SpritesDecodeOnceAndMissingOrBrokenOnesBecomeMagenta) {
    SpriteLibrary lib;
    EXPECT_EQ(lib.Resolve(""), SpriteLibrary::kWhite);
    const uint32_t green = lib.Resolve("green");
    // Ids of loaded sprites must lie above the placeholder's, so this also rules out the
    // placeholder itself.
    ASSERT_GT(green, SpriteLibrary::kPlaceholder);
    EXPECT_EQ(lib.Resolve("green"), green);
    EXPECT_EQ(lib.Resolve("green.png"), lib.Resolve("green.png"));
    const ImageData& img = lib.Get(green);
    // Stops here on a wrong size, before the pixel bytes are indexed; they run red, green, blue,
    // alpha, so 0 and 1 are the first pixel's red and green.
    ASSERT_EQ(img.width, 4);
    EXPECT_EQ(img.rgba[0], 0);
    EXPECT_EQ(img.rgba[1], 255);
    EXPECT_EQ(log_.CountSeverity(Severity::Error), 0u);

    // As with meshes, the second call for a bad name must return the placeholder and add no
    // further error line.
    for (const char* bad : {"nothing_here", "broken"}) {
        SCOPED_TRACE(bad);
        log_.Clear();
        EXPECT_EQ(lib.Resolve(bad, "Canvas/Icon"), SpriteLibrary::kPlaceholder);
        EXPECT_EQ(lib.Resolve(bad, "Canvas/Icon"), SpriteLibrary::kPlaceholder);
        ASSERT_EQ(log_.CountSeverity(Severity::Error), 1u);
        EXPECT_TRUE(log_.ContainsPrefix(std::string("sprite \"") + bad + "\" (on Canvas/Icon): "));
    }
    const ImageData& magenta = lib.Get(SpriteLibrary::kPlaceholder);
    EXPECT_EQ(magenta.rgba[0], 255);
    EXPECT_EQ(magenta.rgba[1], 0);
    EXPECT_EQ(magenta.rgba[2], 255);
}

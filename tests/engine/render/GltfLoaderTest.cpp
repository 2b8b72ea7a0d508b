// glTF meshes through the packaged reader: the test writes its own tiny documents (a quad under a
// moved node, the same with its buffer in a file beside it, a skinned strip of two joints) into a
// temporary content folder, and malformed ones that must give one error line and the placeholder.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Three bytes form a 24-bit number that is read out as four 6-bit digits; one or two bytes left
// over are padded with '='. The quad's 60 bytes give 80 digits and no padding, while the skinned
// strip's 268 leave one byte over and end in "==".
std::string Base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap to a huge value for an input shorter
    // than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts keep a byte such as the 0x80 inside 1.0f from being sign-extended where char
        // is signed, which would set the bits above it in n.
        const uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
        for (int k = 18; k >= 0; k -= 6) out += digits[(n >> k) & 63];
    }
    if (i < bytes.size()) {
        uint32_t n = uint8_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= uint8_t(bytes[i + 1]) << 8;
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        // With two bytes left, the third digit carries their last four bits and two zero bits.
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Appends the values as they lie in memory, so the documents come out right on a little-endian
// machine, the byte order glTF buffers use. Callers spell out T because a plain {0, 1, 2} would be
// deduced as int and take four bytes per index instead of two.
template <typename T>
void Put(std::string& buffer, std::initializer_list<T> values) {
    for (T v : values) buffer.append(reinterpret_cast<const char*>(&v), sizeof(T));
}

// A unit quad in the xz plane: 4 positions (48 bytes) then 6 unsigned short indices (12 bytes).
std::string QuadBuffer() {
    std::string b;
    Put<float>(b, {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1});
    Put<uint16_t>(b, {0, 1, 2, 0, 2, 3});
    return b;
}

// The uri goes into the JSON unescaped, so it must hold no quotes or backslashes. indexCount
// changes only what the accessor claims: 6 shorts fill the 12-byte view, while 9 would need 18 and
// make the document malformed.
std::string QuadDocument(const std::string& uri, int indexCount = 6) {
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
      "nodes": [{"name": "Floor", "translation": [0, 2, 0], "mesh": 0}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
      "buffers": [{"byteLength": 60, "uri": ")" + uri + R"("}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [0, 0, 0], "max": [1, 0, 1]},
                    {"bufferView": 1, "componentType": 5123, "count": )" + std::to_string(indexCount) + R"(, "type": "SCALAR"}]})";
}

// Two joints along y; the lower two vertices follow "Hip", the upper two "Knee".
std::string SkinnedDocument() {
    // The order of these blocks fixes the byteOffset values in the document: 0, 48, 60, 76 and
    // 140, ending at 268. Adding or resizing a block means moving the later offsets and the
    // buffer's byteLength too.
    std::string b;
    Put<float>(b, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});          // 48: positions
    Put<uint16_t>(b, {0, 1, 2, 0, 2, 3});                          // 12: indices
    // Four joint slots per vertex, as indices into the skin's joints list. The weights below are
    // 1, 0, 0, 0, so the first slot alone counts.
    Put<uint8_t>(b, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});  // 16: joints
    Put<float>(b, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});   // 64: weights
    // Matrices are stored column by column, so the last four numbers are the translation. The
    // second one moves by -1 in y, undoing the Knee's rest place at (0, 1, 0).
    Put<float>(b, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,     // 128: inverse binds
                   1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1});
    // The Leg node's translation of (5, 5, 5) must have no effect, because a skinned mesh is
    // placed by its joints; if it were applied, the bounds checked below would shift.
    return R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0, 2]}],
      "nodes": [{"name": "Hip", "children": [1]}, {"name": "Knee", "translation": [0, 1, 0]},
                {"name": "Leg", "mesh": 0, "skin": 0, "translation": [5, 5, 5]}],
      "skins": [{"joints": [0, 1], "inverseBindMatrices": 4}],
      "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "JOINTS_0": 2, "WEIGHTS_0": 3}, "indices": 1}]}],
      "buffers": [{"byteLength": 268, "uri": "data:application/octet-stream;base64,)" + Base64(b) + R"("}],
      "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 12},
                      {"buffer": 0, "byteOffset": 60, "byteLength": 16}, {"buffer": 0, "byteOffset": 76, "byteLength": 64},
                      {"buffer": 0, "byteOffset": 140, "byteLength": 128}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
                    {"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"},
                    {"bufferView": 2, "componentType": 5121, "count": 4, "type": "VEC4"},
                    {"bufferView": 3, "componentType": 5126, "count": 4, "type": "VEC4"},
                    {"bufferView": 4, "componentType": 5126, "count": 2, "type": "MAT4"}]})";
}

class GltfFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps the folders of this fixture's tests apart.
        root_ = fs::temp_directory_path() / ("nn_gltf_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "meshes");
        ContentRoot::Set(root_.string());
    }
    void TearDown() override {
        // The error_code overload reports a failed removal instead of throwing, so a leftover
        // folder does not fail the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void Write(const std::string& name, const std::string& text) {
        // Binary mode keeps the buffer's bytes from newline translation, and the temporary stream
        // closes at the end of the statement, so the file is complete before the library reads it.
        std::ofstream(root_ / "meshes" / name, std::ios::binary) << text;
    }
    fs::path root_;
    CaptureSink log_;
};

}  // namespace

TEST_F(GltfFixture, AStaticMeshLoadsWithItsNodePoseFromAnEmbeddedOrABesideBuffer) {
    Write("quad.gltf", QuadDocument("data:application/octet-stream;base64," + Base64(QuadBuffer())));
    Write("quad_file.gltf", QuadDocument("quad.bin"));
    Write("quad.bin", QuadBuffer());
    MeshLibrary lib;
    for (const char* name : {"quad.gltf", "quad_file.gltf"}) {
        SCOPED_TRACE(name);
        const uint32_t id = lib.Resolve(name);
        ASSERT_NE(id, MeshLibrary::kPlaceholder) << (log_.Lines().empty() ? "" : log_.Lines()[0].text);
        const MeshData& m = lib.Get(id);
        EXPECT_EQ(m.VertexCount(), 4u);
        EXPECT_EQ(m.TriangleCount(), 2u);
        EXPECT_FLOAT_EQ(m.boundsMin.y, 2.0f);  // the node's translation is baked in
        // With the file's x mirrored, corners 0, 1, 2 lie at (0, 0), (-1, 0), (-1, 1) in x and z,
        // and their cross product is (0, 1, 0): the quad faces up.
        EXPECT_GT(m.normals[0].y, 0.99f);      // computed, and the winding follows them
        EXPECT_FALSE(m.Skinned());
    }
    EXPECT_EQ(log_.CountSeverity(Severity::Error), 0u);
}

TEST_F(GltfFixture, ASkinnedMeshKeepsItsBindPoseJointsAndWeights) {
    Write("leg.gltf", SkinnedDocument());
    MeshLibrary lib;
    const uint32_t id = lib.Resolve("leg.gltf");
    ASSERT_NE(id, MeshLibrary::kPlaceholder) << (log_.Lines().empty() ? "" : log_.Lines()[0].text);
    const MeshData& m = lib.Get(id);
    ASSERT_TRUE(m.Skinned());
    EXPECT_EQ(m.skinJoints, (std::vector<std::string>{"Hip", "Knee"}));
    EXPECT_FLOAT_EQ(m.boundsMax.x, 0.0f);  // the skinned node's own pose is not applied (x mirrored)
    // Vertex 2 is the first of the upper two, so it follows joint 1, the Knee, with its whole
    // weight.
    EXPECT_EQ(m.joints[2].x, 1);
    EXPECT_FLOAT_EQ(m.weights[2].x, 1.0f);
    EXPECT_FLOAT_EQ(m.inverseBind[1][3].y, -1.0f);
}

TEST_F(GltfFixture, MalformedDocumentsGiveOneErrorLineAndThePlaceholder) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // part of the error line
    };
    const std::string quad = "data:application/octet-stream;base64," + Base64(QuadBuffer());
    const Case cases[] = {
        {"broken.gltf", "{", "broken.gltf"},
        {"short_indices.gltf", QuadDocument(quad, 9), "indices"},
        {"escape.gltf", QuadDocument("../../secret.bin"), "escape.gltf"},
        {"missing_bin.gltf", QuadDocument("nowhere.bin"), "nowhere.bin"},
        {"no_mesh.gltf", R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"name": "Empty"}]})", "no triangles"},
    };
    MeshLibrary lib;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.text);
        // Clearing here makes the count of one below belong to this case alone.
        log_.Clear();
        EXPECT_EQ(lib.Resolve(c.name, "Prop"), MeshLibrary::kPlaceholder);
        ASSERT_EQ(log_.CountSeverity(Severity::Error), 1u);
        const std::string& line = log_.Lines()[0].text;
        EXPECT_TRUE(log_.ContainsPrefix(std::string("mesh \"") + c.name + "\" (on Prop): ")) << line;
        // For broken.gltf and escape.gltf the reason is the file name, which the prefix already
        // holds, so the wording of those two errors is left open.
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
}

// The bones the animation controller moves are plain objects named like the joints: moving the
// knee moves the vertices it weighs, and the hip's stay put. A missing bone keeps the bind pose.
TEST_F(GltfFixture, ASkinnedMeshIsPosedEveryFrameByTheObjectsNamedLikeItsJoints) {
    Write("leg.gltf", SkinnedDocument());
    RegisterRenderTypes();
    Runtime runtime;
    RenderSystem* rs =
        InstallRenderSystem(runtime, std::make_shared<NullRenderer>(NullRenderer::Options{.record = true}));
    World& w = runtime.GetWorld();
    SceneObject* model = w.CreateObject("Walker");
    // Standing the model at x = 10 shows that posed vertices stay in the renderer's own space: the
    // checks below expect -1, not 9.
    model->Transform().SetPosition({10, 0, 0});
    SceneObject* leg = w.CreateObject("Leg", model);
    leg->AddComponent<MeshRenderer>()->mesh = "leg.gltf";
    // Hip is a sibling of the renderer's object and Knee a child of Hip, so the joints have to be
    // found by name under the model, not below the renderer itself.
    SceneObject* hip = w.CreateObject("Hip", model);
    SceneObject* knee = w.CreateObject("Knee", hip);
    // This is the Knee's place in the bind pose, so the first frame leaves the strip undeformed.
    knee->Transform().SetLocalPosition({0, 1, 0});
    // Runs one frame and returns the mesh that frame drew, looking its id up anew on each call.
    // The count is an EXPECT because ASSERT returns void and cannot be used in a lambda with a
    // result; at(0) then throws if nothing was drawn.
    auto posed = [&]() -> const MeshData& {
        runtime.Frame(1.0f / 60);
        EXPECT_EQ(rs->LastFrame().meshes.size(), 1u);
        return rs->Meshes().Get(rs->LastFrame().meshes.at(0).mesh);
    };
    // The file's x is mirrored into the left-handed world: the strip lies from x = 0 to -1.
    EXPECT_NEAR(posed().positions[2].x, -1.0f, 1e-5f);  // the bind pose, in the renderer's own space
    // Vertex 2 rests at (-1, 1, 0); the inverse bind takes it to (-1, 0, 0) and the moved knee to
    // (0, 1, 0). Vertex 3 goes from x = 0 to 1 in the same way, which also pushes boundsMax.x to
    // 1.
    knee->Transform().SetLocalPosition({1, 1, 0});
    const MeshData& bent = posed();
    EXPECT_NEAR(bent.positions[2].x, 0.0f, 1e-5f);
    EXPECT_NEAR(bent.positions[3].x, 1.0f, 1e-5f);
    EXPECT_NEAR(bent.positions[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(bent.boundsMax.x, 1.0f, 1e-5f);
    // A whole frame passes before the one that is checked. The upper vertices must then return to
    // -1 instead of staying where the knee last put them.
    w.Destroy(knee);
    runtime.Frame(1.0f / 60);
    EXPECT_NEAR(posed().positions[2].x, -1.0f, 1e-5f);
    EXPECT_EQ(log_.CountSeverity(Severity::Error), 0u);
}

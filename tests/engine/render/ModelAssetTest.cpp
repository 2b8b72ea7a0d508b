#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/ModelAsset.h"
#include "engine/render/Primitives.h"
#include "engine/render/SurfaceMaterial.h"

using namespace engine;

TEST(ModelAsset, PartsAreMergedPosedWithTheirColourAndMaterial) {
    const char* text = R"({"parts": [
        {"shape": "box"},
        {"shape": "sphere", "position": [0, 2, 0], "scale": 0.5, "color": "#ff8000", "material": "Skin"},
        {"shape": "cylinder", "rotation": [0, 0, 90], "scale": [1, 2, 1], "color": [0.5, 0.5, 0.5]}]})";
    std::string error;
    const std::optional<MeshData> m = ModelAsset::Parse(text, &error);
    ASSERT_TRUE(m) << error;
    const size_t box = MakePrimitive(PrimitiveKind::Box).VertexCount(),
                 sphere = MakePrimitive(PrimitiveKind::Sphere).VertexCount(),
                 cylinder = MakePrimitive(PrimitiveKind::Cylinder).VertexCount();
    ASSERT_EQ(m->VertexCount(), box + sphere + cylinder);
    ASSERT_EQ(m->colors.size(), m->VertexCount());
    for (uint32_t i : m->indices) ASSERT_LT(i, m->VertexCount());
    EXPECT_EQ(m->colors[0], Vec4(1, 1, 1, 0));  // no material: the renderer's own
    const Vec4 skin = m->colors[box];
    EXPECT_NEAR(skin.y, 128.0f / 255.0f, 1e-4f);
    EXPECT_EQ(skin.w, static_cast<float>(SurfaceMaterial::Skin));
    // The sphere sits on top at half size; the lying cylinder (length 2 x 2) reaches x = +-2.
    EXPECT_NEAR(m->boundsMax.y, 2.25f, 1e-3f);
    EXPECT_NEAR(m->boundsMax.x, 2.0f, 1e-3f);
    EXPECT_NEAR(m->boundsMin.x, -2.0f, 1e-3f);
}

TEST(ModelAsset, MalformedModelsAreRefusedNamingThePart) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"not json", "not valid JSON"},
        {R"({"shapes": []})", "a model needs a \"parts\" list"},
        {R"({"parts": []})", "the \"parts\" list is empty"},
        {R"({"parts": [{"position": [0, 0, 0]}]})", "part 0: needs a \"shape\" name"},
        {R"({"parts": [{"shape": "box"}, {"shape": "teapot"}]})", "part 1: unknown shape \"teapot\""},
        {R"({"parts": [{"shape": "box", "position": [0, 0]}]})", "part 0: \"position\" must be three numbers"},
        {R"({"parts": [{"shape": "box", "scale": "big"}]})", "part 0: \"scale\" must be a number or three"},
        {R"({"parts": [{"shape": "box", "color": "#12"}]})", "part 0: \"color\" must be \"#rrggbb\" or three numbers"},
        {R"({"parts": [{"shape": "box", "material": "Cheese"}]})", "part 0: unknown \"material\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(ModelAsset::Parse(c.text, &error));
        EXPECT_EQ(error, c.error);
    }
}

// Every model the game ships loads through the library without an error line.
TEST(ModelAsset, EveryShippedModelLoads) {
    ContentRoot::Set("content");
    CaptureSink log;
    MeshLibrary lib;
    size_t models = 0;
    for (const auto& entry : std::filesystem::directory_iterator("content/models")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = "models/" + entry.path().filename().string();
        SCOPED_TRACE(name);
        EXPECT_NE(lib.Resolve(name), MeshLibrary::kPlaceholder);
        ++models;
    }
    EXPECT_GT(models, 0u);
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
}

// The level props are at real size with the origin at the bottom centre, as their files and the
// architecture notes say, so levels can scale them and fit colliders without looking.
TEST(ModelAsset, LevelPropsStandOnTheirOriginAtTheDocumentedSize) {
    struct Prop {
        const char* name;
        Vec3 size;  // x, y, z in metres
    };
    const Prop props[] = {
        {"door", {1.0f, 2.1f, 0.17f}},     {"chest", {0.9f, 0.75f, 0.6f}},     {"fusebox", {0.4f, 0.76f, 0.2f}},
        {"lever", {0.2f, 0.58f, 0.2f}},    {"fuse", {0.07f, 0.07f, 0.22f}},    {"car", {1.8f, 1.45f, 4.3f}},
        {"truck", {2.0f, 1.95f, 5.3f}},    {"house", {7.5f, 6.6f, 10.3f}},      {"barn", {10.0f, 8.4f, 14.0f}},
        {"church", {9.0f, 21.0f, 18.0f}},  {"bridge", {3.6f, 1.4f, 12.0f}},    {"pipe", {4.0f, 0.68f, 0.5f}},
        {"bench", {1.8f, 0.85f, 0.65f}},   {"syringe", {0.03f, 0.03f, 0.17f}}, {"ammo_box", {0.3f, 0.2f, 0.16f}},
        {"medic_box", {0.36f, 0.24f, 0.14f}}, {"key", {0.085f, 0.012f, 0.03f}}, {"diamond", {0.1f, 0.1f, 0.1f}},
        {"journal", {0.16f, 0.035f, 0.22f}}, {"gun_case", {1.1f, 0.16f, 0.42f}}, {"workbench", {1.6f, 2.0f, 0.95f}},
    };
    ContentRoot::Set("content");
    for (const Prop& p : props) {
        SCOPED_TRACE(p.name);
        const std::string path = std::string("content/models/") + p.name + ".json";
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::string text;
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
        std::fclose(f);
        std::string error;
        const std::optional<MeshData> m = ModelAsset::Parse(text, &error);
        ASSERT_TRUE(m) << error;
        const Vec3 extent = m->boundsMax - m->boundsMin;
        EXPECT_NEAR(m->boundsMin.y, 0.0f, 0.05f * p.size.y + 0.002f);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(extent[a], p.size[a], 0.15f * p.size[a] + 0.002f) << "axis " << a;
            if (a != 1) {
                EXPECT_LE(std::abs(m->boundsMin[a] + m->boundsMax[a]) / 2, 0.25f * p.size[a]) << "axis " << a;
            }
        }
    }
}

// A shipped skinned mesh follows the bones of the template that wears it: every joint is an object
// under the renderer's parent, and the joint's bind pose is that bone's rest place in the template.
// A bone moved or renamed in the template without regenerating the mesh would leave it in the air
// (a missing bone keeps the bind pose silently), which only a look at the game would show.
TEST(ModelAsset, ShippedSkinnedMeshesSitOnTheirTemplatesBones) {
    struct Worn {
        const char* mesh;
        const char* templateFile;
    };
    const Worn worn[] = {{"meshes/monster_pelt.gltf", "content/templates/monster.json"}};
    ContentRoot::Set("content");
    CaptureSink log;
    MeshLibrary lib;
    for (const Worn& w : worn) {
        SCOPED_TRACE(w.mesh);
        const uint32_t id = lib.Resolve(w.mesh);
        ASSERT_NE(id, MeshLibrary::kPlaceholder);
        const MeshData& m = lib.Get(id);
        ASSERT_TRUE(m.Skinned());
        std::ifstream in(w.templateFile);
        const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(root.is_discarded());
        // The renderer's parent: the object with a child whose renderer draws this mesh.
        std::function<const nlohmann::json*(const nlohmann::json&)> wearer = [&](const nlohmann::json& o) -> const nlohmann::json* {
            for (const auto& c : o.value("children", nlohmann::json::array())) {
                for (const auto& comp : c.value("components", nlohmann::json::array()))
                    if (comp.value("mesh", "") == w.mesh) return &o;
                if (const nlohmann::json* found = wearer(c)) return found;
            }
            return nullptr;
        };
        const nlohmann::json* parent = wearer(root);
        ASSERT_NE(parent, nullptr) << "no object of " << w.templateFile << " wears the mesh";
        // Rest places of every object under the parent (the bones here stand unrotated and unscaled).
        std::map<std::string, Vec3> rest;
        std::function<void(const nlohmann::json&, Vec3)> walk = [&](const nlohmann::json& o, Vec3 at) {
            for (const auto& c : o.value("children", nlohmann::json::array())) {
                Vec3 p = at;
                if (c.contains("position"))
                    p += Vec3(c["position"][0].get<float>(), c["position"][1].get<float>(), c["position"][2].get<float>());
                rest.emplace(c.value("name", ""), p);
                walk(c, p);
            }
        };
        walk(*parent, Vec3(0.0f));
        ASSERT_EQ(m.skinJoints.size(), m.inverseBind.size());
        for (size_t j = 0; j < m.skinJoints.size(); ++j) {
            SCOPED_TRACE(m.skinJoints[j]);
            const auto bone = rest.find(m.skinJoints[j]);
            ASSERT_NE(bone, rest.end()) << "the joint is no object of the template";
            const Vec3 local = Vec3(m.inverseBind[j] * Vec4(bone->second, 1.0f));
            EXPECT_LT(glm::length(local), 0.01f) << "the bind pose puts the bone elsewhere";
        }
    }
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
}

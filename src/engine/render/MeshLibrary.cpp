/*
 * Turns mesh names into ids of loaded meshes, reading and parsing a file when its name is first
 * asked for. Resolve tries the name table, then picks a parser by the name's ending, corrects the
 * winding and stores the result; a failure is stored too, as the placeholder. Ids are positions in
 * an entry list that only grows, so they stay valid, while a reference into the list may dangle
 * after the next addition. The constructor fills the first slots in an order Resolve relies on.
 * The parsers themselves touch no library state.
 */
#include "engine/render/MeshLibrary.h"

#include <fmt/format.h>
#include <atomic>
#include <cmath>
#include <nlohmann/json.hpp>
#include <tiny_obj_loader.h>
#include <tuple>
#include <utility>

#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/render/GltfLoader.h"
#include "engine/render/LibrarySerial.h"
#include "engine/render/ModelAsset.h"
#include "engine/render/Primitives.h"

namespace engine {

// The atomic counter gives libraries built on different threads different numbers. The first one
// gets 1.
uint64_t detail::NextLibrarySerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

namespace {
// Applies to the mesh file and, separately, to each buffer file that a glTF document names.
constexpr size_t kMaxMeshFileBytes = 64u << 20;
// Equals 4194304, which the error text in ParseJson spells out, so the two must change together.
constexpr size_t kMaxVertices = 4u << 20;

// The length test comes first because the subtraction would wrap around for a name shorter than
// the suffix. The comparison is case-sensitive: "hall.OBJ" does not end with ".obj".
bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

MeshData PlaceholderBox() {
    return MakePrimitive(PrimitiveKind::Box);
}

// One distinct combination of position, texture coordinate and normal indices, where -1 means the
// face gives none. OBJ indexes the three separately but a mesh has one index per vertex, so each
// combination becomes its own vertex: a cube of 8 positions with flat face normals yields 24.
struct Corner {
    int v = 0, t = -1, n = -1;
    bool operator==(const Corner&) const = default;
};
// Adding 1 maps an absent index (-1) to 0 before the unsigned cast. Collisions only cost time,
// since the map still compares corners with operator==.
struct CornerHash {
    size_t operator()(const Corner& c) const {
        return (static_cast<size_t>(c.v) * 73856093u) ^ (static_cast<size_t>(c.t + 1) * 19349663u) ^
               (static_cast<size_t>(c.n + 1) * 83492791u);
    }
};

// Keeps a parser message to a single log line. Without a newline, find gives npos and substr takes
// the whole string.
std::string FirstLine(const std::string& s) {
    std::string line = s.substr(0, s.find('\n'));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}
}  // namespace

std::optional<MeshData> MeshLibrary::ParseObj(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return std::nullopt;
    };
    tinyobj::ObjReaderConfig config;
    // Larger polygons arrive split into triangles, which the corner loop below depends on.
    config.triangulate = true;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    // Material libraries are not read (surfaces come from the renderer): an empty one is given.
    if (!reader.ParseFromString(std::string(text), "", config)) {
        const std::string why = FirstLine(reader.Error());
        return fail(why.empty() ? "not a valid OBJ file" : why);
    }
    const tinyobj::attrib_t& a = reader.GetAttrib();
    const int positions = static_cast<int>(a.vertices.size() / 3), normals = static_cast<int>(a.normals.size() / 3),
              uvs = static_cast<int>(a.texcoords.size() / 2);
    MeshData mesh;
    std::unordered_map<Corner, uint32_t, CornerHash> corners;
    bool anyMissingNormal = false;
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        // Runs over the shape's flat index list, three entries per triangle. It also gives the
        // face number in errors: at 7 is in triangle 7 / 3 + 1 = 3 of this shape.
        size_t at = 0;
        for (const unsigned char corners_in_face : shape.mesh.num_face_vertices) {
            if (corners_in_face != 3) return fail("a face needs at least three corners");
            for (int k = 0; k < 3; ++k, ++at) {
                const tinyobj::index_t& i = shape.mesh.indices[at];
                // The reader resolves negative (from the end) indices; the range is checked here.
                if (i.vertex_index < 0 || i.vertex_index >= positions)
                    return fail(fmt::format("face {} names no vertex", at / 3 + 1));
                // Only the upper end is checked here and for the normal, because a negative index
                // is legal and means the corner has none.
                if (i.texcoord_index >= uvs) return fail(fmt::format("face {} names no texture coordinate", at / 3 + 1));
                if (i.normal_index >= normals) return fail(fmt::format("face {} names no normal", at / 3 + 1));
                const Corner c{i.vertex_index, i.texcoord_index, i.normal_index};
                // The value offered is the index the next vertex will get. It is right only
                // because a new corner is pushed onto all three vertex arrays before the next
                // lookup; a known corner keeps its earlier index.
                auto [it, added] = corners.try_emplace(c, static_cast<uint32_t>(mesh.positions.size()));
                if (added) {
                    if (mesh.positions.size() >= kMaxVertices) return fail("too many vertices");
                    const size_t v = static_cast<size_t>(c.v) * 3;
                    mesh.positions.push_back({a.vertices[v], a.vertices[v + 1], a.vertices[v + 2]});
                    // Files count v from the bottom, textures from the top.
                    mesh.uvs.push_back(c.t < 0 ? Vec2(0.0f)
                                               : Vec2(a.texcoords[static_cast<size_t>(c.t) * 2],
                                                      1.0f - a.texcoords[static_cast<size_t>(c.t) * 2 + 1]));
                    // The clamp keeps a missing normal's -1 from becoming a huge unsigned offset.
                    // The result is used only when the corner has a normal.
                    const size_t n = static_cast<size_t>(std::max(c.n, 0)) * 3;
                    mesh.normals.push_back(c.n < 0 ? Vec3(0.0f) : Vec3(a.normals[n], a.normals[n + 1], a.normals[n + 2]));
                    anyMissingNormal |= c.n < 0;
                }
                mesh.indices.push_back(it->second);
            }
        }
    }
    for (const Vec3& p : mesh.positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return fail("a vertex out of range");
    if (mesh.indices.empty()) return fail("no faces");
    // One corner without a normal is enough to replace every normal, including those the file
    // gave. Corners split by differing texture coordinates or normals are separate vertices here,
    // so faces on either side are not smoothed together.
    if (anyMissingNormal) mesh.ComputeNormals();
    mesh.ComputeBounds();
    return mesh;
}

// Checks the arrays against each other before building anything, so the loops at the end can index
// them freely. Texture coordinates are taken as written, without the vertical flip ParseObj makes.
std::optional<MeshData> MeshLibrary::ParseJson(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return std::nullopt;
    };
    // The false argument turns off exceptions, so malformed text comes back as a discarded value.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("not valid JSON");
    if (!j.is_object()) return fail("the document must be an object");
    // Appends the array under the key to out and returns an error text, empty on success. An
    // absent optional key leaves out empty, and so does an empty array, so later code treats the
    // two alike.
    auto numbers = [&](const char* key, size_t per, bool required, std::vector<float>& out) -> std::string {
        if (!j.contains(key)) return required ? fmt::format("\"{}\" is missing", key) : "";
        const auto& a = j[key];
        if (!a.is_array()) return fmt::format("\"{}\" must be an array of numbers", key);
        if (a.size() % per != 0) return fmt::format("\"{}\" must hold a multiple of {} numbers", key, per);
        out.reserve(a.size());
        for (const auto& v : a) {
            if (!v.is_number()) return fmt::format("\"{}\" must be an array of numbers", key);
            const float f = v.get<float>();
            // Catches numbers that are valid JSON but too large for a float, such as 1e39.
            if (!std::isfinite(f)) return fmt::format("\"{}\" holds a number out of range", key);
            out.push_back(f);
        }
        return "";
    };
    std::vector<float> p, n, t;
    for (auto [key, per, required, out] :
         {std::tuple{"positions", 3, true, &p}, std::tuple{"normals", 3, false, &n},
          std::tuple{"uvs", 2, false, &t}})
        if (std::string e = numbers(key, static_cast<size_t>(per), required, *out); !e.empty())
            return fail(e);
    const size_t count = p.size() / 3;
    // An empty "positions" array passes the multiple-of-3 test, so zero has to be caught here. It
    // also keeps count - 1 in the index error from wrapping.
    if (count == 0 || count > kMaxVertices)
        return fail("\"positions\" must hold between 1 and 4194304 vertices");
    if (!n.empty() && n.size() != p.size()) return fail("\"normals\" must have one normal per position");
    if (!t.empty() && t.size() / 2 != count) return fail("\"uvs\" must have one pair per position");
    if (!j.contains("indices") || !j["indices"].is_array())
        return fail("\"indices\" must be an array of integers");
    const auto& idx = j["indices"];
    if (idx.empty() || idx.size() % 3 != 0)
        return fail("\"indices\" must hold a non-zero multiple of 3 entries");
    MeshData m;
    m.indices.reserve(idx.size());
    for (const auto& v : idx) {
        // The type test must come first, since get would throw on a string. With 4 vertices the
        // indices 0 to 3 pass, while -1, 4 and 1.0 are refused.
        if (!v.is_number_integer() || v.get<long long>() < 0 ||
            v.get<long long>() >= static_cast<long long>(count))
            return fail(fmt::format("\"indices\" must be integers from 0 to {}", count - 1));
        m.indices.push_back(v.get<uint32_t>());
    }
    for (size_t i = 0; i < count; ++i) {
        m.positions.push_back({p[3 * i], p[3 * i + 1], p[3 * i + 2]});
        m.uvs.push_back(t.empty() ? Vec2(0.0f) : Vec2{t[2 * i], t[2 * i + 1]});
        // File normals need not have unit length. One of zero length has no direction to normalise
        // and would give NaN, so it becomes straight up.
        if (!n.empty())
            m.normals.push_back(glm::length(Vec3{n[3 * i], n[3 * i + 1], n[3 * i + 2]}) > 0
                                    ? glm::normalize(Vec3{n[3 * i], n[3 * i + 1], n[3 * i + 2]})
                                    : Vec3(0, 1, 0));
    }
    if (n.empty()) m.ComputeNormals();
    m.ComputeBounds();
    return m;
}

// The placeholder must be added first to get id kPlaceholder (0). The primitives then take the ids
// from 1 in the order listed, which has to follow the values of PrimitiveKind because Resolve
// computes an id as kind + 1.
MeshLibrary::MeshLibrary() : serial_(detail::NextLibrarySerial()) {
    Add("placeholder", PlaceholderBox());
    for (auto [name, kind] :
         {std::pair{"box", PrimitiveKind::Box}, std::pair{"sphere", PrimitiveKind::Sphere},
          std::pair{"capsule", PrimitiveKind::Capsule}, std::pair{"cylinder", PrimitiveKind::Cylinder},
          std::pair{"plane", PrimitiveKind::Plane}, std::pair{"quad", PrimitiveKind::Quad},
          std::pair{"cone", PrimitiveKind::Cone}, std::pair{"torus", PrimitiveKind::Torus},
          std::pair{"wedge", PrimitiveKind::Wedge}, std::pair{"roundedbox", PrimitiveKind::RoundedBox},
          std::pair{"taperedcapsule", PrimitiveKind::TaperedCapsule}})
        Add(name, MakePrimitive(kind));
}

// The id is the size before the push, so the first entry gets 0. Adding a name again points the
// name at the new entry; the old one stays reachable by its id. The map is written before the name
// is moved from.
uint32_t MeshLibrary::Add(std::string name, MeshData data) {
    const uint32_t id = static_cast<uint32_t>(entries_.size());
    byName_[name] = id;
    entries_.push_back({std::move(name), std::move(data)});
    return id;
}

uint32_t MeshLibrary::AddDynamic(std::string name, MeshData data) {
    return Add(std::move(name), std::move(data));
}

// The version goes up on the call itself, whether or not the caller then changes anything. An id
// out of range falls back to entry 0, as in Get. Do not keep the reference across a call that may
// add a mesh.
MeshData& MeshLibrary::Edit(uint32_t id) {
    Entry& e = entries_[id < entries_.size() ? id : 0];
    ++e.version;
    return e.data;
}

uint32_t MeshLibrary::Resolve(const std::string& name, std::string_view where) {
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    const std::string at = where.empty() ? std::string() : fmt::format(" (on {})", where);
    // Recording the name under the placeholder makes the next Resolve return at the table lookup,
    // so the file is not tried again and the error is not repeated.
    auto failed = [&](const std::string& why) {
        Log::Error(fmt::format("mesh \"{}\"{}: {}; drawing a magenta placeholder", name, at, why));
        byName_[name] = kPlaceholder;
        return kPlaceholder;
    };
    // The constructor already put its own names in the table, so this is reached only by a name
    // that the table lacks and PrimitiveFromName still accepts. It becomes another name for the
    // existing entry.
    if (auto kind = PrimitiveFromName(name)) {
        const uint32_t id = static_cast<uint32_t>(*kind) + 1;  // the order of the constructor
        byName_[name] = id;
        return id;
    }
    const bool obj = EndsWith(name, ".obj"), json = EndsWith(name, ".json");
    const bool gltf = EndsWith(name, ".gltf"), glb = EndsWith(name, ".glb");
    // rfind with position 0 can only match at the start, so this is a prefix test.
    const bool model = json && name.rfind("models/", 0) == 0;
    if (!obj && !json && !gltf && !glb)
        return failed(
            "unknown primitive (box, sphere, capsule, cylinder, plane, quad, cone, torus, wedge, roundedbox, "
            "taperedcapsule) and not a .obj, .gltf, .glb or .json file");
    // "hall.obj" becomes "meshes/hall.obj", while "meshes/hall.obj" stays as it is. The "models/"
    // prefix is kept only for .json names.
    std::string relative = model || name.rfind("meshes/", 0) == 0 ? name : "meshes/" + name;
    if (!ContentRoot::IsSafeName(relative)) return failed("not a valid content file name");
    std::string readError;
    const std::optional<std::string> text = ContentRoot::ReadFile(relative, &readError);
    if (!text) return failed(readError);
    if (text->size() > kMaxMeshFileBytes) return failed("file larger than 64 MiB");
    std::string parseError;
    std::optional<MeshData> mesh;
    if (gltf || glb) {
        // Buffers named by the document are read from its own folder, and only through the content root.
        const std::string folder = relative.substr(0, relative.rfind('/') + 1);
        // For "meshes/props/chair.gltf" the folder is "meshes/props/", so a buffer "chair.bin" is
        // looked up as "meshes/props/chair.bin". The joined path is checked, not just the file
        // part. False tells the loader that the buffer could not be had.
        auto readBeside = [&](const std::string& file, std::string& bytes) {
            const std::string path = folder + file;
            if (!ContentRoot::IsSafeName(path)) return false;
            std::optional<std::string> data = ContentRoot::ReadFile(path, nullptr);
            if (!data || data->size() > kMaxMeshFileBytes) return false;
            bytes = std::move(*data);
            return true;
        };
        mesh = GltfLoader::Parse(*text, glb, readBeside, &parseError);
    } else {
        mesh = obj     ? ParseObj(*text, &parseError)
               : model ? ModelAsset::Parse(*text, &parseError)
                       : ParseJson(*text, &parseError);
    }
    if (!mesh) return failed(fmt::format("{}: {}", ContentRoot::Path(relative), parseError));
    mesh->FixWinding();
    // The text is parsed a second time with coarse primitives. If that gives nothing the model is
    // still used, just without a distant version.
    std::optional<MeshData> coarse = model ? ModelAsset::Parse(*text, &parseError, true) : std::nullopt;
    const uint32_t id = Add(name, std::move(*mesh));
    if (coarse) {
        coarse->FixWinding();
        const uint32_t far = Add(name + " (coarse)", std::move(*coarse));
        // Indexed afresh by id, because the second Add may have moved the entries in memory.
        entries_[id].coarse = far;
    }
    return id;
}

}  // namespace engine

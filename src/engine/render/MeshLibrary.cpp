#include "engine/render/MeshLibrary.h"

#include <fmt/format.h>
#include <atomic>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <tuple>
#include <utility>

#include "engine/content/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/render/LibrarySerial.h"
#include "engine/render/ModelAsset.h"
#include "engine/render/Primitives.h"

namespace engine {

uint64_t detail::NextLibrarySerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

namespace {
constexpr size_t kMaxMeshFileBytes = 64u << 20;
constexpr size_t kMaxVertices = 4u << 20;

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

MeshData PlaceholderBox() {
    return MakePrimitive(PrimitiveKind::Box);
}

// --- OBJ ---------------------------------------------------------------------------------------

struct Cursor {
    std::string_view line;
    size_t at = 0;
    void SkipSpace() {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    }
    std::string_view Word() {
        SkipSpace();
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
        return line.substr(start, at - start);
    }
};

bool ParseFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

bool ParseIndex(std::string_view s, size_t count, uint32_t& out) {
    long long v = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc() || p != end || v == 0) return false;
    const long long index = v > 0 ? v - 1 : static_cast<long long>(count) + v;  // negative: from the end
    if (index < 0 || index >= static_cast<long long>(count)) return false;
    out = static_cast<uint32_t>(index);
    return true;
}

struct Corner {
    uint32_t v = 0, t = UINT32_MAX, n = UINT32_MAX;
    bool operator==(const Corner&) const = default;
};
struct CornerHash {
    size_t operator()(const Corner& c) const {
        return (static_cast<size_t>(c.v) * 73856093u) ^ (static_cast<size_t>(c.t) * 19349663u) ^
               (static_cast<size_t>(c.n) * 83492791u);
    }
};
}  // namespace

std::optional<MeshData> MeshLibrary::ParseObj(std::string_view text, std::string* error) {
    std::vector<Vec3> positions, normals;
    std::vector<Vec2> uvs;
    MeshData mesh;
    std::unordered_map<Corner, uint32_t, CornerHash> corners;
    bool anyMissingNormal = false;
    size_t lineNo = 0;
    auto fail = [&](const std::string& what) {
        if (error) *error = fmt::format("line {}: {}", lineNo, what);
        return std::nullopt;
    };
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        Cursor c{line};
        const std::string_view kind = c.Word();
        if (kind.empty()) continue;
        if (kind == "v" || kind == "vn" || kind == "vt") {
            const int n = kind == "vt" ? 2 : 3;
            float f[3] = {0, 0, 0};
            for (int i = 0; i < n; ++i)
                if (!ParseFloat(c.Word(), f[i])) return fail(fmt::format("\"{}\" needs {} numbers", kind, n));
            if (kind == "v")
                positions.push_back({f[0], f[1], f[2]});
            else if (kind == "vn")
                normals.push_back({f[0], f[1], f[2]});
            else
                uvs.push_back({f[0], 1.0f - f[1]});  // files count v from the bottom, textures from the top
        } else if (kind == "f") {
            std::vector<uint32_t> face;
            for (std::string_view w = c.Word(); !w.empty(); w = c.Word()) {
                Corner corner;
                const size_t s1 = w.find('/');
                const std::string_view vs = w.substr(0, s1);
                if (!ParseIndex(vs, positions.size(), corner.v))
                    return fail(fmt::format("face corner \"{}\" names no vertex", w));
                if (s1 != std::string_view::npos) {
                    const size_t s2 = w.find('/', s1 + 1);
                    const std::string_view ts =
                        w.substr(s1 + 1, s2 == std::string_view::npos ? std::string_view::npos : s2 - s1 - 1);
                    if (!ts.empty() && !ParseIndex(ts, uvs.size(), corner.t))
                        return fail(fmt::format("face corner \"{}\" names no texture coordinate", w));
                    if (s2 != std::string_view::npos &&
                        !ParseIndex(w.substr(s2 + 1), normals.size(), corner.n))
                        return fail(fmt::format("face corner \"{}\" names no normal", w));
                }
                auto [it, added] = corners.try_emplace(corner, static_cast<uint32_t>(mesh.positions.size()));
                if (added) {
                    if (mesh.positions.size() >= kMaxVertices) return fail("too many vertices");
                    mesh.positions.push_back(positions[corner.v]);
                    mesh.uvs.push_back(corner.t == UINT32_MAX ? Vec2(0.0f) : uvs[corner.t]);
                    mesh.normals.push_back(corner.n == UINT32_MAX ? Vec3(0.0f) : normals[corner.n]);
                    anyMissingNormal |= corner.n == UINT32_MAX;
                }
                face.push_back(it->second);
            }
            if (face.size() < 3) return fail("a face needs at least three corners");
            for (size_t i = 1; i + 1 < face.size(); ++i)
                mesh.indices.insert(mesh.indices.end(), {face[0], face[i], face[i + 1]});
        }
        // o, g, s, usemtl, mtllib and the rest carry nothing we draw.
    }
    if (mesh.indices.empty()) {
        if (error) *error = "no faces";
        return std::nullopt;
    }
    if (anyMissingNormal) mesh.ComputeNormals();
    mesh.ComputeBounds();
    return mesh;
}

std::optional<MeshData> MeshLibrary::ParseJson(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return std::nullopt;
    };
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("not valid JSON");
    if (!j.is_object()) return fail("the document must be an object");
    auto numbers = [&](const char* key, size_t per, bool required, std::vector<float>& out) -> std::string {
        if (!j.contains(key)) return required ? fmt::format("\"{}\" is missing", key) : "";
        const auto& a = j[key];
        if (!a.is_array()) return fmt::format("\"{}\" must be an array of numbers", key);
        if (a.size() % per != 0) return fmt::format("\"{}\" must hold a multiple of {} numbers", key, per);
        out.reserve(a.size());
        for (const auto& v : a) {
            if (!v.is_number()) return fmt::format("\"{}\" must be an array of numbers", key);
            const float f = v.get<float>();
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
        if (!v.is_number_integer() || v.get<long long>() < 0 ||
            v.get<long long>() >= static_cast<long long>(count))
            return fail(fmt::format("\"indices\" must be integers from 0 to {}", count - 1));
        m.indices.push_back(v.get<uint32_t>());
    }
    for (size_t i = 0; i < count; ++i) {
        m.positions.push_back({p[3 * i], p[3 * i + 1], p[3 * i + 2]});
        m.uvs.push_back(t.empty() ? Vec2(0.0f) : Vec2{t[2 * i], t[2 * i + 1]});
        if (!n.empty())
            m.normals.push_back(glm::length(Vec3{n[3 * i], n[3 * i + 1], n[3 * i + 2]}) > 0
                                    ? glm::normalize(Vec3{n[3 * i], n[3 * i + 1], n[3 * i + 2]})
                                    : Vec3(0, 1, 0));
    }
    if (n.empty()) m.ComputeNormals();
    m.ComputeBounds();
    return m;
}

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

uint32_t MeshLibrary::Add(std::string name, MeshData data) {
    const uint32_t id = static_cast<uint32_t>(entries_.size());
    byName_[name] = id;
    entries_.push_back({std::move(name), std::move(data)});
    return id;
}

uint32_t MeshLibrary::Resolve(const std::string& name, std::string_view where) {
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    const std::string at = where.empty() ? std::string() : fmt::format(" (on {})", where);
    auto failed = [&](const std::string& why) {
        Log::Error(fmt::format("mesh \"{}\"{}: {}; drawing a magenta placeholder", name, at, why));
        byName_[name] = kPlaceholder;
        return kPlaceholder;
    };
    if (auto kind = PrimitiveFromName(name)) {
        const uint32_t id = static_cast<uint32_t>(*kind) + 1;  // the order of the constructor
        byName_[name] = id;
        return id;
    }
    const bool obj = EndsWith(name, ".obj"), json = EndsWith(name, ".json");
    const bool model = json && name.rfind("models/", 0) == 0;
    if (!obj && !json)
        return failed(
            "unknown primitive (box, sphere, capsule, cylinder, plane, quad, cone, torus, wedge, roundedbox, "
            "taperedcapsule) and not a .obj or .json file");
    std::string relative = model || name.rfind("meshes/", 0) == 0 ? name : "meshes/" + name;
    if (!ContentRoot::IsSafeName(relative)) return failed("not a valid content file name");
    std::string readError;
    const std::optional<std::string> text = ContentRoot::ReadFile(relative, &readError);
    if (!text) return failed(readError);
    if (text->size() > kMaxMeshFileBytes) return failed("file larger than 64 MiB");
    std::string parseError;
    std::optional<MeshData> mesh = obj     ? ParseObj(*text, &parseError)
                                   : model ? ModelAsset::Parse(*text, &parseError)
                                           : ParseJson(*text, &parseError);
    if (!mesh) return failed(fmt::format("{}: {}", ContentRoot::Path(relative), parseError));
    mesh->FixWinding();
    return Add(name, std::move(*mesh));
}

}  // namespace engine

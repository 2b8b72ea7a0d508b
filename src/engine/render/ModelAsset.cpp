/*
 * Builds one mesh from a JSON list of primitive parts. Parse validates each part in turn, applies
 * its pose to a fresh primitive and appends the result to shared vertex and index arrays. The
 * small readers convert single JSON values and report failure by returning false, which Parse
 * turns into an error naming the part. The first bad part ends the parse and the partly built mesh
 * is dropped.
 */
#include "engine/render/ModelAsset.h"

#include <fmt/format.h>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/render/Primitives.h"
#include "engine/render/SurfaceMaterial.h"

namespace engine {

namespace {
using Json = nlohmann::json;

// A single number fills all three components, so a "scale" of 2 means (2, 2, 2). On failure out
// may already be partly written, so callers must not use it then.
bool ReadVec3(const Json& v, Vec3& out) {
    if (v.is_number()) {
        out = Vec3(v.get<float>());
        return std::isfinite(out.x);
    }
    if (!v.is_array() || v.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!v[static_cast<size_t>(i)].is_number()) return false;
        out[i] = v[static_cast<size_t>(i)].get<float>();
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

// An array is read as three plain floats and is not limited to 0..1; a string must be exactly "#"
// and six hex digits.
bool ReadHexColour(const Json& v, Vec3& out) {
    if (v.is_array()) return ReadVec3(v, out);
    if (!v.is_string()) return false;
    const std::string s = v.get<std::string>();
    if (s.size() != 7 || s[0] != '#') return false;
    for (int c = 0; c < 3; ++c) {
        unsigned x = 0;
        // Channel c occupies characters 1 + 2c and 2 + 2c. In "#c8b8a0" red is "c8": 12 * 16 + 8 =
        // 200, giving 200 / 255, about 0.784.
        for (size_t k = 1 + 2 * static_cast<size_t>(c); k < 3 + 2 * static_cast<size_t>(c); ++k) {
            const char ch = s[k];
            x *= 16;
            if (ch >= '0' && ch <= '9') x += static_cast<unsigned>(ch - '0');
            else if (ch >= 'a' && ch <= 'f') x += static_cast<unsigned>(ch - 'a' + 10);
            else if (ch >= 'A' && ch <= 'F') x += static_cast<unsigned>(ch - 'A' + 10);
            else return false;
        }
        out[c] = static_cast<float>(x) / 255.0f;
    }
    return true;
}

// The number returned is the name's position in the enum's name list. The match is exact,
// including case.
bool ReadMaterial(const Json& v, int& out) {
    if (!v.is_string()) return false;
    const std::vector<std::string>& names = *EnumNames<SurfaceMaterial>::Get();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == v.get<std::string>()) {
            out = static_cast<int>(i);
            return true;
        }
    return false;
}
}  // namespace

std::optional<MeshData> ModelAsset::Parse(std::string_view text, std::string* error, bool coarse) {
    auto fail = [&](const std::string& why) -> std::optional<MeshData> {
        if (error) *error = why;
        return std::nullopt;
    };
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object() || !doc.contains("parts") || !doc["parts"].is_array())
        return fail("a model needs a \"parts\" list");
    const Json& parts = doc["parts"];
    if (parts.empty()) return fail("the \"parts\" list is empty");
    if (parts.size() > kMaxParts) return fail(fmt::format("more than {} parts", kMaxParts));
    MeshData out;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Json& p = parts[i];
        const std::string where = fmt::format("part {}", i);
        if (!p.is_object()) return fail(where + ": not an object");
        if (!p.contains("shape") || !p["shape"].is_string()) return fail(where + ": needs a \"shape\" name");
        const std::optional<PrimitiveKind> kind = PrimitiveFromName(p["shape"].get<std::string>());
        if (!kind) return fail(fmt::format("{}: unknown shape \"{}\"", where, p["shape"].get<std::string>()));
        Vec3 position(0.0f), rotation(0.0f), scale(1.0f), colour(1.0f);
        // 0 leaves the choice to the renderer's own material.
        int material = 0;
        if (p.contains("position") && !ReadVec3(p["position"], position))
            return fail(where + ": \"position\" must be three numbers");
        if (p.contains("rotation") && !ReadVec3(p["rotation"], rotation))
            return fail(where + ": \"rotation\" must be three numbers (degrees)");
        if (p.contains("scale") && !ReadVec3(p["scale"], scale))
            return fail(where + ": \"scale\" must be a number or three");
        if (p.contains("color") && !ReadHexColour(p["color"], colour))
            return fail(where + ": \"color\" must be \"#rrggbb\" or three numbers");
        if (p.contains("material") && !ReadMaterial(p["material"], material))
            return fail(where + ": unknown \"material\"");
        // Read from right to left: the vertex is scaled, then rotated, then moved. In another
        // order the rotation would swing the part around the model's origin or the scale would
        // stretch its offset.
        const Mat4 pose = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(EulerDegrees(rotation)) *
                          glm::scale(Mat4(1.0f), scale);
        // Normals need the inverse transpose to stay perpendicular under uneven scale. With scale
        // (2, 1, 1) the direction (1, 1, 0) becomes (0.5, 1, 0), not (2, 1, 0).
        const glm::mat3 normalPose = glm::transpose(glm::inverse(glm::mat3(pose)));
        const MeshData shape = MakePrimitive(*kind, coarse);
        // Must be taken before this part's vertices are added. If earlier parts hold 24 vertices,
        // this part's index 0 becomes 24.
        const uint32_t base = static_cast<uint32_t>(out.positions.size());
        for (size_t v = 0; v < shape.VertexCount(); ++v) {
            out.positions.push_back(Vec3(pose * Vec4(shape.positions[v], 1.0f)));
            const Vec3 n = normalPose * shape.normals[v];
            out.normals.push_back(glm::length(n) > 1e-8f ? glm::normalize(n) : Vec3(0, 1, 0));
            out.uvs.push_back(shape.uvs[v]);
            // Colour and material are stored per vertex because the merged mesh no longer knows
            // its parts.
            out.colors.push_back(Vec4(colour, static_cast<float>(material)));
        }
        for (uint32_t idx : shape.indices) out.indices.push_back(base + idx);
    }
    // A mirrored part (a negative scale) turns its triangles inside out; put them right.
    out.FixWinding();
    out.ComputeBounds();
    return out;
}

}  // namespace engine

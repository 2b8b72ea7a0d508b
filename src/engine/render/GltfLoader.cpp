/*
 * Turns the bytes of a glTF document into one merged triangle mesh. Parse has tinygltf build a
 * model, with outside buffers fetched through the caller's function, then a Builder walks the node
 * tree and appends primitives to shared arrays. The skin is resolved only after that walk, because
 * the walk picks which skin to use. Last, the merged data is mirrored into the world's left-handed
 * space and given bounds. A failure at any step leaves a message and gives up the whole mesh.
 */
#include "engine/render/GltfLoader.h"

#include <fmt/format.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

// Limits the merged mesh, not one primitive: 4 * 1048576 = 4194304 vertices, so base plus index
// fits in 32 bits.
constexpr size_t kMaxVertices = 4u << 20;

// Textures are not drawn: every image is accepted unread.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    return true;
}

// The bytes of one element `i` of an accessor, checked against its buffer; null when out of range.
const unsigned char* Element(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t i) {
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) return nullptr;
    const tinygltf::BufferView& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) return nullptr;
    const std::vector<unsigned char>& data = m.buffers[static_cast<size_t>(v.buffer)].data;
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType)) *
                     tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
    if (size <= 0) return nullptr;
    // A stride of 0 means tightly packed elements: float VEC3s are 12 bytes apart, so element 2
    // begins 24 bytes in.
    const size_t stride = v.byteStride ? v.byteStride : static_cast<size_t>(size);
    // With a view at 100, an accessor offset of 12 and a stride of 24, element 2 starts at 100 +
    // 12 + 48 = 160. A 12-byte element then ends at 172, which must lie within both the view and
    // the buffer.
    const size_t at = v.byteOffset + a.byteOffset + i * stride;
    if (i >= a.count || at + static_cast<size_t>(size) > v.byteOffset + v.byteLength ||
        at + static_cast<size_t>(size) > data.size())
        return nullptr;
    return data.data() + at;
}

// Component `c` of element `i` as a float (normalized integers scaled to 0..1).
bool Read(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t i, int c, float& out) {
    const unsigned char* p = Element(m, a, i);
    if (!p) return false;
    switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            // Copied with memcpy because nothing guarantees that the bytes are aligned for a
            // float.
            std::memcpy(&f, p + 4 * c, 4);
            out = f;
            break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            // A normalized byte of 51 reads as 0.2; without the flag it stays 51, as joint numbers
            // need.
            out = a.normalized ? p[c] / 255.0f : p[c];
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t u;
            std::memcpy(&u, p + 2 * c, 2);
            out = a.normalized ? u / 65535.0f : u;
            break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t u;
            std::memcpy(&u, p + 4 * c, 4);
            out = static_cast<float>(u);
            break;
        }
        default:
            return false;
    }
    // NaN and infinity count as a failed read, so they never get into positions, weights or
    // matrices.
    return std::isfinite(out);
}

// 32-bit indices are copied whole because a float holds integers exactly only up to 16777216;
// 16777217 would come back as its neighbour. Bytes and shorts fit, so they go through Read.
bool ReadIndex(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t i, uint32_t& out) {
    float f = 0;
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        const unsigned char* p = Element(m, a, i);
        if (!p) return false;
        std::memcpy(&out, p, 4);
        return true;
    }
    if (!Read(m, a, i, 0, f)) return false;
    out = static_cast<uint32_t>(f);
    return true;
}

// A node has either a full matrix, column-major in both glTF and glm and so copied straight, or
// separate parts that each default to no change. The parts apply to a point as scale, rotation,
// translation: x = 1 with scale 2 and translation 5 lands at 7, not 12.
Mat4 NodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<size_t>(i)]);
        return m;
    }
    Mat4 m(1.0f);
    if (n.translation.size() == 3)
        m = glm::translate(m, Vec3(n.translation[0], n.translation[1], n.translation[2]));
    // glTF stores a quaternion as x, y, z, w, while this constructor takes w first.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                 static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, Vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

// Collects the mesh while the model is walked; the model must outlive it. Its methods return false
// with error set on failure, and out may then be half filled, so it must not be used.
struct Builder {
    const tinygltf::Model& model;
    MeshData out;
    std::string error;
    int skin = -1;  // the first skinned node's skin

    // Appends one primitive's vertices, moved by pose, and then its indices. A missing NORMAL or
    // TEXCOORD_0 is filled with zeros so that the arrays stay parallel to positions; a skinned
    // primitive must also bring joints and weights.
    bool AddPrimitive(const tinygltf::Primitive& p, const Mat4& pose, bool skinned) {
        // A mode of -1 means the document gave none, and triangles are glTF's default.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) return true;  // points and lines: nothing to draw
        auto accessor = [&](const char* name) -> const tinygltf::Accessor* {
            auto it = p.attributes.find(name);
            if (it == p.attributes.end() || it->second < 0 || it->second >= static_cast<int>(model.accessors.size()))
                return nullptr;
            return &model.accessors[static_cast<size_t>(it->second)];
        };
        const tinygltf::Accessor* pos = accessor("POSITION");
        if (!pos || pos->type != TINYGLTF_TYPE_VEC3) return Fail("a triangle primitive without VEC3 POSITION");
        const tinygltf::Accessor* nrm = accessor("NORMAL");
        const tinygltf::Accessor* uv = accessor("TEXCOORD_0");
        const tinygltf::Accessor* joints = skinned ? accessor("JOINTS_0") : nullptr;
        const tinygltf::Accessor* weights = skinned ? accessor("WEIGHTS_0") : nullptr;
        if (skinned && (!joints || !weights)) return Fail("a skinned primitive without JOINTS_0 and WEIGHTS_0");
        // Indices count from 0 in each primitive, so they are shifted by the vertices already
        // merged: after 24 vertices, index 3 becomes 27.
        const size_t base = out.positions.size();
        if (base + pos->count > kMaxVertices) return Fail("too many vertices");
        // The inverse transpose keeps normals perpendicular under uneven scale. With x doubled,
        // the tangent (1,-1,0) becomes (2,-1,0) and the normal (1,1,0) becomes (0.5,1,0); their
        // dot product is still 0.
        const glm::mat3 normalPose = glm::transpose(glm::inverse(glm::mat3(pose)));
        for (size_t i = 0; i < pos->count; ++i) {
            Vec3 v, n(0.0f);
            Vec2 t(0.0f);
            for (int c = 0; c < 3; ++c)
                if (!Read(model, *pos, i, c, v[c])) return Fail("POSITION reaches past its buffer");
            if (nrm)
                for (int c = 0; c < 3; ++c)
                    if (!Read(model, *nrm, i, c, n[c])) return Fail("NORMAL reaches past its buffer");
            if (uv)
                for (int c = 0; c < 2; ++c)
                    if (!Read(model, *uv, i, c, t[c])) return Fail("TEXCOORD_0 reaches past its buffer");
            out.positions.push_back(Vec3(pose * Vec4(v, 1.0f)));
            // A zero normal stays zero instead of being normalized, which would divide by zero;
            // Parse looks for such normals later.
            out.normals.push_back(glm::length(n) > 0 ? glm::normalize(normalPose * n) : Vec3(0.0f));
            out.uvs.push_back(t);
            if (skinned) {
                glm::u16vec4 j(0);
                Vec4 w(0.0f);
                for (int c = 0; c < 4; ++c) {
                    float f = 0;
                    if (!Read(model, *joints, i, c, f) || !Read(model, *weights, i, c, w[c]))
                        return Fail("JOINTS_0 or WEIGHTS_0 reaches past its buffer");
                    j[c] = static_cast<uint16_t>(f);
                }
                const float sum = w.x + w.y + w.z + w.w;
                out.joints.push_back(j);
                // Weights are scaled to sum to 1: (2,1,1,0) becomes (0.5,0.25,0.25,0). A vertex
                // with no weight follows its first joint entirely.
                out.weights.push_back(sum > 1e-6f ? w / sum : Vec4(1, 0, 0, 0));
            }
        }
        if (p.indices >= 0) {
            if (p.indices >= static_cast<int>(model.accessors.size())) return Fail("indices name no accessor");
            const tinygltf::Accessor& ia = model.accessors[static_cast<size_t>(p.indices)];
            if (ia.count % 3 != 0) return Fail("indices are not a multiple of three");
            for (size_t i = 0; i < ia.count; ++i) {
                uint32_t index = 0;
                if (!ReadIndex(model, ia, i, index)) return Fail("indices reach past their buffer");
                // Checked before the base is added, so a primitive cannot reach vertices that
                // belong to another.
                if (index >= pos->count) return Fail(fmt::format("index {} names no vertex", index));
                out.indices.push_back(static_cast<uint32_t>(base) + index);
            }
        } else {
            // Without indices, each three vertices in a row form a triangle.
            if (pos->count % 3 != 0) return Fail("vertices are not a multiple of three");
            for (size_t i = 0; i < pos->count; ++i) out.indices.push_back(static_cast<uint32_t>(base + i));
        }
        return true;
    }

    // Visits a node and then its children, handing down the accumulated pose. The root has depth
    // 0; the depth limit also ends the recursion when nodes form a cycle.
    bool AddNode(int index, const Mat4& parent, int depth) {
        if (index < 0 || index >= static_cast<int>(model.nodes.size())) return Fail("a node index out of range");
        if (depth > 64) return Fail("nodes nest deeper than 64");
        const tinygltf::Node& n = model.nodes[static_cast<size_t>(index)];
        const Mat4 pose = parent * NodeMatrix(n);
        if (n.mesh >= 0) {
            if (n.mesh >= static_cast<int>(model.meshes.size())) return Fail("a node names no mesh");
            // One skin per file: the first skinned node's; its vertices stay in the bind pose.
            const bool skinned = n.skin >= 0 && n.skin < static_cast<int>(model.skins.size()) && (skin < 0 || skin == n.skin);
            if (skinned) skin = n.skin;
            // Joints place a skinned mesh, so its node's pose is left out here; the children below
            // still inherit that pose.
            for (const tinygltf::Primitive& p : model.meshes[static_cast<size_t>(n.mesh)].primitives)
                if (!AddPrimitive(p, skinned ? Mat4(1.0f) : pose, skinned)) return false;
        }
        for (int child : n.children)
            if (!AddNode(child, pose, depth + 1)) return false;
        return true;
    }

    // Runs after all nodes, since it needs the chosen skin and checks every joint number gathered.
    // Names and inverse bind matrices keep the skin's joint order, which is what the vertices'
    // joint numbers index.
    bool AddSkin() {
        if (skin < 0) return true;
        const tinygltf::Skin& s = model.skins[static_cast<size_t>(skin)];
        for (int joint : s.joints) {
            if (joint < 0 || joint >= static_cast<int>(model.nodes.size())) return Fail("a joint names no node");
            const std::string& name = model.nodes[static_cast<size_t>(joint)].name;
            // An unnamed joint is called after its position: the third one becomes "joint2".
            out.skinJoints.push_back(name.empty() ? fmt::format("joint{}", out.skinJoints.size()) : name);
        }
        // Identity matrices stand when the skin gives none.
        out.inverseBind.assign(out.skinJoints.size(), Mat4(1.0f));
        if (s.inverseBindMatrices >= 0) {
            if (s.inverseBindMatrices >= static_cast<int>(model.accessors.size()))
                return Fail("inverseBindMatrices names no accessor");
            const tinygltf::Accessor& a = model.accessors[static_cast<size_t>(s.inverseBindMatrices)];
            if (a.type != TINYGLTF_TYPE_MAT4 || a.count < out.skinJoints.size())
                return Fail("inverseBindMatrices must hold a MAT4 per joint");
            for (size_t j = 0; j < out.skinJoints.size(); ++j)
                for (int c = 0; c < 16; ++c)
                    if (!Read(model, a, j, c, glm::value_ptr(out.inverseBind[j])[c]))
                        return Fail("inverseBindMatrices reach past their buffer");
        }
        // All four joint numbers are checked, even those with zero weight.
        for (const glm::u16vec4& j : out.joints)
            for (int c = 0; c < 4; ++c)
                if (j[c] >= out.skinJoints.size()) return Fail(fmt::format("joint {} is not in the skin", j[c]));
        return true;
    }

    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }
};

}  // namespace

std::optional<MeshData> GltfLoader::Parse(std::string_view bytes, bool binary, const ReadFile& readFile,
                                          std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::nullopt;
    };
    // The library takes the length as an unsigned int, so a larger size would be cut short by the
    // casts below.
    if (bytes.size() > 0xffffffffu) return fail("file too large");
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&SkipImage, nullptr);
    // Buffers beside the document come through the caller (the content folder), nowhere else.
    tinygltf::FsCallbacks fs{};
    // The caller offers only reading, so existence is tested by reading the file and dropping its
    // bytes.
    fs.FileExists = [](const std::string& name, void* user) {
        const auto* read = static_cast<const ReadFile*>(user);
        std::string ignored;
        return *read && (*read)(name, ignored);
    };
    fs.ExpandFilePath = [](const std::string& path, void*) { return path; };
    fs.ReadWholeFile = [](std::vector<unsigned char>* out, std::string* err, const std::string& name, void* user) {
        const auto* read = static_cast<const ReadFile*>(user);
        std::string data;
        if (!*read || !(*read)(name, data)) {
            if (err) *err += fmt::format("cannot read \"{}\"", name);
            return false;
        }
        out->assign(data.begin(), data.end());
        return true;
    };
    fs.WriteWholeFile = [](std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
        if (err) *err += "writing is not allowed";
        return false;
    };
    // The cast only fits the library's void pointer; the callbacks read it back as const.
    fs.user_data = const_cast<ReadFile*>(&readFile);
    loader.SetFsCallbacks(fs);
    tinygltf::Model model;
    std::string err, warn;
    const bool ok =
        binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned int>(bytes.size()), "")
               : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), "");
    if (!ok) {
        // Only the first line of the library's errors is passed on, with trailing spaces and
        // carriage returns removed.
        std::string first = err.substr(0, err.find('\n'));
        while (!first.empty() && (first.back() == ' ' || first.back() == '\r')) first.pop_back();
        return fail(first.empty() ? "not a valid glTF document" : first);
    }
    Builder b{model, {}, {}, -1};
    // An unset or out-of-range default scene falls back to the first one; -1 means there are no
    // scenes.
    const int scene = model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size())
                          ? model.defaultScene
                          : (model.scenes.empty() ? -1 : 0);
    bool built = true;
    if (scene >= 0) {
        for (int n : model.scenes[static_cast<size_t>(scene)].nodes)
            if (!(built = b.AddNode(n, Mat4(1.0f), 0))) break;
    } else {  // no scene: every mesh as it is
        for (const tinygltf::Mesh& mesh : model.meshes) {
            for (const tinygltf::Primitive& p : mesh.primitives)
                if (!(built = b.AddPrimitive(p, Mat4(1.0f), false))) break;
            if (!built) break;
        }
    }
    if (built) built = b.AddSkin();
    if (!built) return fail(b.error);
    if (b.out.indices.empty()) return fail("no triangles");
    // glTF is right-handed, the world left-handed (+Z forward): mirroring x keeps a model's front
    // (+Z) forward and its left on the left; the mirror turns the winding round.
    const Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(-1, 1, 1));
    for (Vec3& p : b.out.positions) p.x = -p.x;
    // Triangle (0,1,2) becomes (0,2,1), undoing the winding change caused by the mirror.
    for (size_t i = 0; i + 2 < b.out.indices.size(); i += 3) std::swap(b.out.indices[i + 1], b.out.indices[i + 2]);
    for (Vec3& n : b.out.normals) n.x = -n.x;
    // The mirror is its own inverse, so wrapping the matrix in it makes mirrored vertices give the
    // mirrored result: a translation of (3,0,0) becomes (-3,0,0).
    for (Mat4& m : b.out.inverseBind) m = mirror * m * mirror;
    bool missingNormals = false;
    for (const Vec3& n : b.out.normals) missingNormals |= glm::length(n) == 0.0f;
    // One zero normal is enough for this call; it comes after mirroring so that it works on the
    // final positions and winding.
    if (missingNormals) b.out.ComputeNormals();
    b.out.ComputeBounds();
    // A member is not moved implicitly on return, so std::move avoids copying the arrays.
    return std::move(b.out);
}

}  // namespace engine

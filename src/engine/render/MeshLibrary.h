#pragma once
// Meshes by name, loaded once per run: the built-in primitives ("box", "sphere", ...) and static level
// meshes from content/meshes (a .obj file, or a .json file of flat arrays:
// {"positions": [x, y, z, ...], "indices": [...], "normals": [...], "uvs": [u, v, ...]}, the last two
// optional), glTF 2.0 files (.gltf, .glb; see GltfLoader.h), or composite models from content/models
// ("models/zombie.json", see ModelAsset.h).
// A name that is neither, or a file that cannot be read or is malformed, logs one error
// line (once per name) and resolves to the placeholder, a box drawn in magenta.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/MeshData.h"

namespace engine {

class MeshLibrary {
public:
    static constexpr uint32_t kPlaceholder = 0;

    MeshLibrary();

    // The mesh's id; kPlaceholder after an error. `where` names the asking object for the error line.
    uint32_t Resolve(const std::string& name, std::string_view where = {});
    const MeshData& Get(uint32_t id) const { return entries_[id < entries_.size() ? id : 0].data; }
    // A mesh that changes from frame to frame (a posed skin): its own entry, edited in place; the
    // version grows with every edit so a renderer knows to upload it again.
    uint32_t AddDynamic(std::string name, MeshData data);
    MeshData& Edit(uint32_t id);
    uint64_t Version(uint32_t id) const { return entries_[id < entries_.size() ? id : 0].version; }
    // A composite model's distant version (from coarse primitives), or the id itself.
    uint32_t Coarse(uint32_t id) const { return id < entries_.size() && entries_[id].coarse ? entries_[id].coarse : id; }
    const std::string& NameOf(uint32_t id) const { return entries_[id < entries_.size() ? id : 0].name; }
    size_t Count() const { return entries_.size(); }
    // Unique per library in this process: a renderer's GPU copies belong to one library.
    uint64_t Serial() const { return serial_; }

    // Parsers, exposed for tests: nothing (and `error` set) when the text is malformed.
    static std::optional<MeshData> ParseObj(std::string_view text, std::string* error);
    static std::optional<MeshData> ParseJson(std::string_view text, std::string* error);

private:
    struct Entry {
        std::string name;
        MeshData data;
        uint64_t version = 0;
        uint32_t coarse = 0;  // 0: none
    };
    uint32_t Add(std::string name, MeshData data);

    uint64_t serial_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, uint32_t> byName_;  // failed names map to kPlaceholder
};

}  // namespace engine

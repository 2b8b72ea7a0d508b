#pragma once
// glTF 2.0 meshes (a .gltf document with its buffers embedded or in files beside it under
// content/meshes, or a binary .glb) read through the packaged glTF library. Every triangle
// primitive of the default scene's mesh nodes is merged into one MeshData, baked with its node's
// pose. A skinned mesh keeps its bind pose and brings its skin: four joints and weights per vertex,
// the joints' node names and inverse bind matrices (MeshData's skin members); the renderer then
// poses it from the scene objects of those names (see SkinnedMeshRenderer.h). Textures are not
// read: surfaces come from the renderer's colour and material.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/MeshData.h"

namespace engine {

class GltfLoader {
public:
    // Reads a file beside the document (the name as the document gives it); false when it cannot.
    using ReadFile = std::function<bool(const std::string& name, std::string& bytes)>;

    // `binary`: a .glb container. Nothing (and `error` set) when the document is malformed, names a
    // buffer that cannot be read, or holds no triangles.
    static std::optional<MeshData> Parse(std::string_view bytes, bool binary, const ReadFile& readFile,
                                         std::string* error);
};

}  // namespace engine

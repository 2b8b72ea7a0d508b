#pragma once
// A composite model: a content file (content/models/NAME.json) listing shaped parts, each a built-in
// primitive with a pose, a colour and a surface material, merged into one mesh at load so a whole
// zombie or rifle is one draw:
//   {"parts": [{"shape": "sphere", "position": [0, 1.6, 0], "rotation": [0, 0, 0],
//               "scale": [0.25, 0.3, 0.25], "color": "#c8b8a0", "material": "Skin"}, ...]}
// rotation is Euler degrees, scale a number or three; colour and material are optional (white,
// the renderer's own material). The part's colour multiplies the renderer's colour.
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/MeshData.h"

namespace engine {

class ModelAsset {
public:
    static constexpr size_t kMaxParts = 512;
    // The merged mesh; nothing (and `error` set, naming the part) when the text is malformed.
    // `coarse`: the parts from coarse primitives (the model's distant version).
    static std::optional<MeshData> Parse(std::string_view text, std::string* error, bool coarse = false);
};

}  // namespace engine

#pragma once
// Draws a mesh with a coloured material: a built-in primitive ("box", "sphere", "capsule",
// "cylinder", "plane", "quad") or a static level mesh from content/meshes ("hall.obj"). An unknown
// name draws a magenta placeholder box after one error line. `material` paints a procedural surface
// (concrete, wood, skin...) over the colour; a composite model ("models/zombie.json") brings its own
// per part. `brightness` scales the colour (the
// enemies' hit flash writes it); `emission` is added unlit. A skinned glTF mesh is posed every frame
// by the objects named like its joints among the descendants of this object's parent (the model's
// root), which the animation controller moves; a joint with no such object keeps its bind pose.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/render/SurfaceMaterial.h"
#include "engine/render/TrackedList.h"

namespace engine {

class MeshRenderer : public Component {
public:
    std::string mesh = "box";
    Color color{1, 1, 1, 1};
    SurfaceMaterial material = SurfaceMaterial::None;
    float brightness = 1;  // multiplier of the colour's rgb, >= 0
    Color emission{0, 0, 0, 1};
    bool castShadows = true;
    bool unlit = false;  // colour as is, no lighting or shadows

    static void Describe(Describer<MeshRenderer>& d);
    void OnEnable() override;
    void OnDisable() override;
    TrackedSlot& RenderSlot() { return slot_; }  // the render system's bookkeeping

    // The render system's cache of the resolved mesh, refreshed when `mesh` changes.
    struct Resolved {
        std::string name;
        uint32_t id = 0;
        bool valid = false;
        // Skinned meshes: the bone objects by joint and this renderer's posed copy.
        std::vector<Ref<SceneObject>> bones;
        bool bonesFound = false;
        uint32_t posed = 0;  // 0: none yet
    };
    Resolved& ResolvedMesh() { return resolved_; }

private:
    TrackedSlot slot_;
    Resolved resolved_;
};

}  // namespace engine

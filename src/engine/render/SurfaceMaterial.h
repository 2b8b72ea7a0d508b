#pragma once
// The kinds of procedural surface the lit shader paints, projected in world space so level geometry
// needs no texture coordinates. A MeshRenderer picks one for its whole mesh; a composite model's
// parts may each carry their own. `None` keeps the plain colour.
#include "engine/core/Reflection.h"

namespace engine {

enum class SurfaceMaterial {
    None,
    Concrete,
    Asphalt,
    Dirt,
    Grass,
    Wood,
    Metal,
    Rust,
    Brick,
    Skin,
    Cloth,
    Glass,
    Plastic,
    Leaves
};

}  // namespace engine

NN_ENUM_NAMES(engine::SurfaceMaterial, "None", "Concrete", "Asphalt", "Dirt", "Grass", "Wood", "Metal", "Rust",
              "Brick", "Skin", "Cloth", "Glass", "Plastic", "Leaves");

#pragma once
// One bone of an aim chain: which humanoid bone, and its share of each correction.
#include "engine/animation/HumanBone.h"
#include "engine/core/Reflection.h"

namespace game {

struct HumanBones {
    engine::HumanBone bones = engine::HumanBone::Spine;
    float Weight = 1.0f;  // 0..1

    static void Describe(engine::Describer<HumanBones>& d);
};

}  // namespace game

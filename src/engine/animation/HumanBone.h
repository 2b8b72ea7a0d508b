#pragma once
// Humanoid bone names. A controller asset maps them to objects below the animated object ("bones");
// game code asks the controller for a bone by this name (aim chains, the ragdoll push on the hips).
#include <optional>
#include <string_view>

#include "engine/core/Reflection.h"

namespace engine {

enum class HumanBone {
    Hips,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    Jaw,
    LeftEye,
    RightEye,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    LeftToes,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    RightToes,
    Count
};

inline constexpr int kHumanBoneCount = static_cast<int>(HumanBone::Count);

std::string_view HumanBoneName(HumanBone bone);
std::optional<HumanBone> HumanBoneFromName(std::string_view name);

}  // namespace engine

NN_ENUM_NAMES(engine::HumanBone, "Hips", "Spine", "Chest", "UpperChest", "Neck", "Head", "Jaw", "LeftEye",
              "RightEye", "LeftShoulder", "LeftUpperArm", "LeftLowerArm", "LeftHand", "RightShoulder",
              "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg", "LeftLowerLeg", "LeftFoot",
              "LeftToes", "RightUpperLeg", "RightLowerLeg", "RightFoot", "RightToes");

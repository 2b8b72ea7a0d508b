/*
 * Converts between HumanBone values and their names through the reflected name table; its order
 * must match the enum, since an index is cast straight to a value.
 */
#include "engine/animation/HumanBone.h"

namespace engine {

std::string_view HumanBoneName(HumanBone bone) {
    const auto* names = EnumNames<HumanBone>::Get();
    const auto i = static_cast<size_t>(bone);
    return i < names->size() ? std::string_view((*names)[i]) : std::string_view{};
}

std::optional<HumanBone> HumanBoneFromName(std::string_view name) {
    const auto* names = EnumNames<HumanBone>::Get();
    for (size_t i = 0; i < names->size(); ++i)
        if ((*names)[i] == name) return static_cast<HumanBone>(i);
    return std::nullopt;
}

}  // namespace engine

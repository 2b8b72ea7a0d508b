#pragma once
// Internal: sets described fields from a JSON object (state behaviour fields in controller assets).
// Plain values only: bool, int, float, string, vectors (arrays of numbers), rotations (Euler degrees),
// enumerations (name or number), records and arrays of those. References, bindings, templates and
// assets cannot be written in a controller asset.
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Reflection.h"

namespace engine::detail {

// One error line per member that is unknown or of the wrong type (`where` names the place); the
// other members are still set. Returns false when any member was rejected.
bool SetFieldsFromJson(const RecordInfo& info, void* object, const nlohmann::json& fields,
                       const std::string& where);

}  // namespace engine::detail

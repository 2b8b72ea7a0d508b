#pragma once
// Paths into reflected data for scripts and tools: "CurrentHealth", "ES[2].levelsCompleted",
// "WS[0].Damage[1]", "Ammos.length". Every index is checked against the array's size.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/core/Reflection.h"

namespace engine {

struct FieldSlot {
    const TypeDesc* type = nullptr;
    void* addr = nullptr;
    std::optional<size_t> length;  // set for "x.length" (read-only)
};

class FieldPath {
public:
    // The slot named by `path` inside a record, or nothing with `error` set.
    static std::optional<FieldSlot> Find(const RecordInfo& info, void* base, const std::string& path,
                                         std::string* error);
    // A field's value as JSON: numbers, booleans, strings (empty strings as ""), vectors as arrays,
    // object references as "path", component references as "Type@path" (or null), arrays and
    // records in full.
    static nlohmann::ordered_json ToJson(const FieldSlot& slot);
    static nlohmann::ordered_json ValueToJson(const TypeDesc& type, const void* addr);
    // Writes a JSON value into the slot (references by path in the running world).
    static bool Write(const FieldSlot& slot, const nlohmann::ordered_json& value, std::string* error);
    // Equality for checks: numbers within `tolerance`, arrays element-wise, a boolean only to
    // true/false/1/0, a "Type@path" reference to a bare "path".
    static bool Equal(const nlohmann::ordered_json& actual, const nlohmann::ordered_json& expected, double tolerance);
};

}  // namespace engine

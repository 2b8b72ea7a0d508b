/*
 * Writes JSON values into C++ objects through their reflected type descriptions. SetFieldsFromJson
 * finds the field for each key and passes its type and address to SetValue, which switches on the
 * kind, recurses for array elements and goes back to SetFieldsFromJson for records. SetValue
 * returns its reason as text, and SetFieldsFromJson adds the place and the field name and logs it.
 */
#include "engine/animation/ReflectedJson.h"

#include <fmt/format.h>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine::detail {

namespace {
using nlohmann::json;

// Needs exactly n numbers: the length is checked before anything is written, so [1, 2] for a Vec3
// changes nothing.
bool ReadFloats(const json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
        // Tested after narrowing, because 1e39 is a valid JSON number but becomes infinity as a
        // float.
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

// "" when set, otherwise why not.
std::string SetValue(const TypeDesc& type, void* p, const json& j, const std::string& where) {
    switch (type.kind) {
        case FieldKind::Bool:
            if (!j.is_boolean()) return "expects true or false";
            *static_cast<bool*>(p) = j.get<bool>();
            return "";
        case FieldKind::Int:
            // The JSON parser types a number by how it is written, so 3 passes and 3.0 is refused.
            if (!j.is_number_integer()) return "expects a whole number";
            *static_cast<int*>(p) = j.get<int>();
            return "";
        case FieldKind::Float: {
            if (!j.is_number()) return "expects a number";
            const float v = j.get<float>();
            if (!std::isfinite(v)) return "expects a finite number";
            *static_cast<float*>(p) = v;
            return "";
        }
        case FieldKind::String:
            if (!j.is_string()) return "expects a string";
            *static_cast<std::string*>(p) = j.get<std::string>();
            return "";
        case FieldKind::Vec2:
            return ReadFloats(j, &(*static_cast<Vec2*>(p))[0], 2) ? "" : "expects [x, y]";
        case FieldKind::Vec3:
            return ReadFloats(j, &(*static_cast<Vec3*>(p))[0], 3) ? "" : "expects [x, y, z]";
        case FieldKind::Vec4:
            return ReadFloats(j, &(*static_cast<Vec4*>(p))[0], 4) ? "" : "expects [x, y, z, w]";
        case FieldKind::Quat: {
            // Read into a local first, so a bad array leaves the rotation as it was.
            Vec3 e;
            if (!ReadFloats(j, &e[0], 3)) return "expects Euler degrees [x, y, z]";
            *static_cast<Quat*>(p) = EulerDegrees(e);
            return "";
        }
        case FieldKind::Enum:
            if (j.is_number_integer()) {
                const long long v = j.get<long long>();
                // With a name table, only its indices are accepted: 25 names allow 0 to 24.
                // Without one, the number goes to setEnum unchecked.
                if (type.enumNames && (v < 0 || v >= static_cast<long long>(type.enumNames->size())))
                    return fmt::format("has no value {}", v);
                type.setEnum(p, v);
                return "";
            }
            if (j.is_string() && type.enumNames) {
                const std::string s = j.get<std::string>();
                for (size_t i = 0; i < type.enumNames->size(); ++i)
                    if ((*type.enumNames)[i] == s) {
                        // The position in the table is the value, so a named enum must count up
                        // from 0 without gaps.
                        type.setEnum(p, static_cast<long long>(i));
                        return "";
                    }
                return fmt::format("has no value '{}'", s);
            }
            return "expects the name or number of a value";
        case FieldKind::Record:
            if (!j.is_object()) return "expects an object";
            // Nested members log their own error lines under the same `where`, and a bad one does
            // not stop its siblings.
            SetFieldsFromJson(*type.record(), p, j, where);
            return "";
        case FieldKind::Array: {
            if (!j.is_array()) return "expects an array";
            // Sized first, because each element is then set in place through its address.
            type.resize(p, j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                const std::string err = SetValue(*type.element, type.at(p, i), j[i], where);
                // The index is put in front at each level, so nested arrays read like "element 1
                // element 0 expects a number".
                if (!err.empty()) return fmt::format("element {} {}", i, err);
            }
            return "";
        }
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef:
        case FieldKind::Binding:
        case FieldKind::Template:
        case FieldKind::Asset:
            return "cannot be set from a controller asset (references, bindings and assets need a scene)";
    }
    return "has an unknown kind";
}
}  // namespace

bool SetFieldsFromJson(const RecordInfo& info, void* object, const json& fields, const std::string& where) {
    // SetValue has already made this test for records, so this one serves direct callers.
    if (!fields.is_object()) {
        Log::Error(fmt::format("{}: 'fields' must be an object; ignored", where));
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : fields.items()) {
        const FieldInfo* f = info.FindField(key);
        if (!f) {
            Log::Error(fmt::format("{}, field '{}': {} has no such field; ignored", where, key,
                                   info.name.empty() ? "the behaviour" : info.name));
            ok = false;
            // Skips only this key; the remaining ones are still applied.
            continue;
        }
        const std::string err = SetValue(*f->type, f->address(object), value, where);
        if (!err.empty()) {
            Log::Error(fmt::format("{}, field '{}': {}; ignored", where, key, err));
            ok = false;
        }
    }
    return ok;
}

}  // namespace engine::detail

/*
 * Walks dotted and indexed paths through reflected memory and converts what lies there to and from
 * JSON. Find turns a path into a FieldSlot, which is either a type with a raw address or, for a
 * path ending in "length", the array's size. ToJson and Write then act on that slot, and Equal
 * compares two JSON values, one read and one expected. A slot points straight into live data and
 * owns nothing, so it holds only while the object and the arrays on the way stay where they are.
 */
#include "engine/script/FieldPath.h"

#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content/ContentBuilder.h"
#include "engine/core/Binding.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

using Json = nlohmann::ordered_json;

// Three cursors move together: record is where the next name is looked up, addr is the memory
// reached, and type says what lies there. For "WS[0].Damage[1]" the first turn ends on element 0
// of WS with record set to that element's type, and the second ends on element 1 of Damage.
std::optional<FieldSlot> FieldPath::Find(const RecordInfo& info, void* base, const std::string& path,
                                         std::string* error) {
    auto fail = [&](const std::string& m) -> std::optional<FieldSlot> {
        if (error) *error = m;
        return std::nullopt;
    };
    const RecordInfo* record = &info;
    void* addr = base;
    const TypeDesc* type = nullptr;
    size_t i = 0;
    bool first = true;
    while (i < path.size()) {
        if (!first) {
            if (path[i] != '.') return fail(fmt::format("bad path '{}'", path));
            ++i;
        }
        first = false;
        size_t end = i;
        while (end < path.size() && path[end] != '.' && path[end] != '[') ++end;
        const std::string name = path.substr(i, end - i);
        i = end;
        // Tested before the field lookup, and only when the segment before it ended on an array.
        // After a record or an asset the name goes on to the normal lookup, so a field called
        // "length" can still be reached there.
        if (name == "length" && type && type->kind == FieldKind::Array) {
            if (i != path.size()) return fail(fmt::format("'length' must end the path '{}'", path));
            FieldSlot s{type, addr, type->size(addr)};
            return s;
        }
        // The record is null after a plain value or an array, so going on by name from either one
        // fails here.
        if (!record) return fail(fmt::format("'{}' has no member '{}'", path.substr(0, i - name.size()), name));
        const FieldInfo* f = record->FindField(name);
        if (!f) return fail(fmt::format("no field '{}'", name));
        type = f->type;
        addr = f->address(addr);
        // A loop, so arrays of arrays work: each turn steps type down to its element.
        while (i < path.size() && path[i] == '[') {
            const size_t close = path.find(']', i);
            if (close == std::string::npos) return fail(fmt::format("bad index in '{}'", path));
            if (type->kind != FieldKind::Array) return fail(fmt::format("'{}' is not an array", name));
            size_t index = 0;
            try {
                size_t used = 0;
                const std::string digits = path.substr(i + 1, close - i - 1);
                index = std::stoul(digits, &used);
                // std::stoul stops at the first character that is no digit, so "[2x]" would pass
                // as 2 without this test. The throw ends in the same catch as stoul's own errors
                // for an empty or too large number.
                if (used != digits.size()) throw std::invalid_argument("index");
            } catch (...) {
                return fail(fmt::format("bad index in '{}'", path));
            }
            const size_t n = type->size(addr);
            // This also stops "[-1]", which stoul accepts and wraps to a huge value.
            if (index >= n) return fail(fmt::format("index {} out of range (size {}) in '{}'", index, n, path));
            addr = type->at(addr, index);
            type = type->element;
            i = close + 1;
        }
        record = nullptr;
        if (type->kind == FieldKind::Record) record = type->record();
        if (type->kind == FieldKind::Asset) {
            auto sp = type->getAsset(addr);
            if (!sp) {
                // An empty asset at the end of the path is a valid slot for the reference itself,
                // which reads as null. Only going on through it is an error.
                if (i == path.size()) break;
                return fail(fmt::format("asset '{}' is empty", name));
            }
            if (i < path.size()) {
                record = type->record();
                addr = sp.get();
                // From here addr is the asset object and no longer a field, so type must wait for
                // the next name to set it.
                type = nullptr;
            }
        }
    }
    // An empty path never enters the loop and so arrives here without a type.
    if (!type) return fail(fmt::format("bad path '{}'", path));
    return FieldSlot{type, addr, std::nullopt};
}

Json FieldPath::ValueToJson(const TypeDesc& type, const void* addr) {
    void* a = const_cast<void*>(addr);
    switch (type.kind) {
        case FieldKind::Bool: return *static_cast<const bool*>(addr);
        case FieldKind::Int: return *static_cast<const int*>(addr);
        case FieldKind::Float: return *static_cast<const float*>(addr);
        case FieldKind::String: return *static_cast<const std::string*>(addr);
        case FieldKind::Vec2: {
            auto v = *static_cast<const Vec2*>(addr);
            return Json::array({v.x, v.y});
        }
        case FieldKind::Vec3: {
            auto v = *static_cast<const Vec3*>(addr);
            return Json::array({v.x, v.y, v.z});
        }
        case FieldKind::Vec4: {
            auto v = *static_cast<const Vec4*>(addr);
            return Json::array({v.x, v.y, v.z, v.w});
        }
        case FieldKind::Quat: {
            // Rotations go out as three Euler angles in degrees, not as four quaternion parts.
            auto e = ToEulerDegrees(*static_cast<const Quat*>(addr));
            return Json::array({e.x, e.y, e.z});
        }
        case FieldKind::Enum: return type.getEnum(addr);
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            RefTarget* t = type.getRef(addr);
            if (!t) return nullptr;
            if (auto* o = dynamic_cast<SceneObject*>(t)) return o->Path();
            // Equal splits this form at the '@', so the two must stay in step.
            if (auto* c = dynamic_cast<Component*>(t)) return c->TypeName() + "@" + c->Object().Path();
            return nullptr;
        }
        case FieldKind::Binding: {
            auto& b = *static_cast<const Binding*>(addr);
            return Json{{"target", b.target.Get() ? Json(b.target->Path()) : Json(nullptr)}, {"method", b.method}};
        }
        case FieldKind::Template: {
            auto& t = *static_cast<const TemplateRef*>(addr);
            return t ? Json(t->Name()) : Json(nullptr);
        }
        case FieldKind::Asset: {
            auto sp = type.getAsset(addr);
            if (!sp) return nullptr;
            Json o = Json::object();
            // The ordered JSON type keeps the fields in the order of the record's own list.
            for (const FieldInfo& f : type.record()->fields) o[f.name] = ValueToJson(*f.type, f.address(sp.get()));
            return o;
        }
        case FieldKind::Record: {
            Json o = Json::object();
            for (const FieldInfo& f : type.record()->fields) o[f.name] = ValueToJson(*f.type, f.address(a));
            return o;
        }
        case FieldKind::Array: {
            Json arr = Json::array();
            for (size_t i = 0, n = type.size(addr); i < n; ++i) arr.push_back(ValueToJson(*type.element, type.at(a, i)));
            return arr;
        }
    }
    return nullptr;
}

Json FieldPath::ToJson(const FieldSlot& slot) {
    // Checked first because a length slot carries the array's type and address too, and would
    // otherwise print the whole array.
    if (slot.length) return *slot.length;
    return ValueToJson(*slot.type, slot.addr);
}

bool FieldPath::Write(const FieldSlot& slot, const Json& value, std::string* error) {
    if (slot.length) {
        if (error) *error = "'length' is read-only";
        return false;
    }
    ContentBuilder b("script");
    b.ReadField(*slot.type, slot.addr, value, "value", nullptr);
    b.Resolve({}, true);
    // Asked once after both ReadField and Resolve, so an error from either one fails the write.
    if (!b.Ok()) {
        if (error) *error = b.JoinedErrors();
        return false;
    }
    return true;
}

// The two sides are not interchangeable: a boolean, a component reference, an object or an empty
// string in actual may match a looser expected value, but not the other way round.
bool FieldPath::Equal(const Json& actual, const Json& expected, double tol) {
    if (actual.is_number() && expected.is_number())
        return std::abs(actual.get<double>() - expected.get<double>()) <= tol;
    if (actual.is_boolean() && expected.is_number()) {  // 0/1 for booleans, nothing else
        const double e = expected.get<double>();
        // The tolerance plays no part here: 0.99 does not match true, however wide it is.
        return (e == 0.0 || e == 1.0) && actual.get<bool>() == (e == 1.0);
    }
    // A component reference reads "Type@path"; an expected bare "path" matches it too.
    if (actual.is_string() && expected.is_string()) {
        const std::string& a = actual.get_ref<const std::string&>();
        const std::string& e = expected.get_ref<const std::string&>();
        const size_t at = a.find('@');
        // The part before the '@' must be a registered type. "RigidBody@A/B" then matches "A/B",
        // while ordinary text such as "me@home" does not match "home".
        if (a != e && at != std::string::npos && e.find('@') == std::string::npos &&
            a.compare(at + 1, std::string::npos, e) == 0 && TypeRegistry::Instance().Find(a.substr(0, at)))
            return true;
    }
    if (actual.is_array() && expected.is_array()) {
        if (actual.size() != expected.size()) return false;
        for (size_t i = 0; i < actual.size(); ++i)
            if (!Equal(actual[i], expected[i], tol)) return false;
        return true;
    }
    if (actual.is_object() && expected.is_object()) {
        // Only the expected keys are looked at, so {"x":1,"y":2} matches an expected {"x":1}.
        for (auto& [k, v] : expected.items()) {
            auto it = actual.find(k);
            if (it == actual.end() || !Equal(*it, v, tol)) return false;
        }
        return true;
    }
    if (actual.is_string() && expected.is_null()) return actual.get<std::string>().empty();
    // Whatever is left needs equal types and values, so an actual 1 does not match an expected
    // true.
    return actual == expected;
}

}  // namespace engine

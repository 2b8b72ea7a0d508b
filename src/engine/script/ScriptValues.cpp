/*
 * Reads and writes one named value on a resolved target, as JSON. Reflected fields come first and
 * hide a built-in value of the same name; otherwise Read turns to the pose, the active and enabled
 * flags and then the readers that layers registered through AddReadable. Read also steps through
 * reference fields by calling itself on the object they point to. Failures come back as an empty
 * result or false, with the reason in the error text if the caller passed one.
 */
#include "engine/script/ScriptValues.h"

#include <fmt/format.h>

#include "engine/core/TypeRegistry.h"
#include "engine/script/FieldPath.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {
Json ToJson(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// On failure the output may be partly filled: [1, 2, "a"] sets the first two numbers before
// returning false. Use it only after true.
bool ToVec3(const Json& a, Vec3& out) {
    if (!a.is_array() || a.size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!a[i].is_number()) return false;
        out[static_cast<int>(i)] = a[i].get<float>();
    }
    return true;
}

// A slot with length set is not a reference, whatever its type, and the type pointer is tested
// before its kind is read.
bool IsReference(const FieldSlot& s) {
    return !s.length && s.type && (s.type->kind == FieldKind::ObjectRef || s.type->kind == FieldKind::ComponentRef);
}

// The component whose reflected fields hold `field`'s first name, or null.
Component* Reflected(const ScriptTarget& t, const std::string& field) {
    const std::string head = field.substr(0, field.find_first_of(".["));
    Component* c = ScriptTargets::WithField(t, field);
    if (!c) return nullptr;
    // WithField may return a named component that lacks the field, so it is checked here. Null
    // sends the caller on to the values that are not reflected.
    const RecordInfo* info = FieldsOf(*c);
    return info && info->FindField(head) ? c : nullptr;
}
}  // namespace

void ScriptValues::AddReadable(const std::string& componentType, const std::string& name, Reader reader) {
    // Registering the same name and type again replaces the earlier reader.
    readables_[name][componentType] = std::move(reader);
}

ScriptTarget ScriptValues::FromReference(const FieldSlot& slot) {
    ScriptTarget t;
    // A null reference fails both casts and leaves the target empty, which callers report as an
    // empty reference. A component also brings its owning object, so a target with a component has
    // an object too.
    RefTarget* r = slot.type->getRef(slot.addr);
    if (auto* o = dynamic_cast<SceneObject*>(r)) t.object = o;
    if (auto* c = dynamic_cast<Component*>(r)) {
        t.component = c;
        t.object = &c->Object();
    }
    return t;
}

std::optional<Json> ScriptValues::Read(const ScriptTarget& t, const std::string& field, std::string* error) const {
    if (!t.object) {
        if (error) *error = "no target";
        return std::nullopt;
    }
    if (Component* c = Reflected(t, field)) {
        std::string err;
        if (auto slot = FieldPath::Find(*FieldsOf(*c), FieldBase(*c), field, &err)) return FieldPath::ToJson(*slot);
        // "Weapons[2].position": the longest leading path that is a reference, then the rest there.
        for (size_t dot = field.rfind('.'); dot != std::string::npos && dot > 0; dot = field.rfind('.', dot - 1)) {
            std::string ignored;
            auto ref = FieldPath::Find(*FieldsOf(*c), FieldBase(*c), field.substr(0, dot), &ignored);
            // A prefix that cannot be found or is no reference is passed over for a shorter one.
            // Its own error is dropped, so the message reported at the end is about the full path.
            if (!ref || !IsReference(*ref)) continue;
            const ScriptTarget next = FromReference(*ref);
            if (!next.object) {
                if (error) *error = fmt::format("'{}' is empty", field.substr(0, dot));
                return std::nullopt;
            }
            // The remaining text is shorter each time, so the recursion ends even when references
            // form a cycle.
            return Read(next, field.substr(dot + 1), error);
        }
        if (error) *error = err;
        return std::nullopt;
    }
    return ReadBuiltIn(t, field, error);
}

std::optional<Json> ScriptValues::ReadBuiltIn(const ScriptTarget& t, const std::string& field, std::string* error) const {
    const engine::Transform& tr = t.object->Transform();
    if (field == "position") return ToJson(tr.Position());
    if (field == "localPosition") return ToJson(tr.LocalPosition());
    if (field == "rotation") return ToJson(tr.EulerAngles());
    if (field == "activeSelf") return Json(t.object->ActiveSelf());
    if (field == "enabled") {
        Component* c = t.component;
        // With no component named, the object's first component answers for it. An object without
        // components falls through to the error below.
        if (!c && !t.object->Components().empty()) c = t.object->Components().front().get();
        if (c) return Json(c->Enabled());
    }
    const size_t dot = field.find('.');
    const std::string name = field.substr(0, dot);
    // "param.Speed" gives name "param" and arg "Speed"; a field without a dot gives an empty arg.
    const std::string arg = dot == std::string::npos ? "" : field.substr(dot + 1);
    if (auto byName = readables_.find(name); byName != readables_.end()) {
        auto readWith = [&](Component& c) -> const Reader* {
            auto it = byName->second.find(c.TypeName());
            return it == byName->second.end() ? nullptr : &it->second;
        };
        // A named component is the only one asked. Otherwise the first component that has a reader
        // for this name and is not being destroyed answers, and its result is final even if it is
        // empty.
        if (t.component) {
            if (const Reader* r = readWith(*t.component)) return (*r)(*t.component, arg, error);
        } else {
            for (const auto& c : t.object->Components())
                if (const Reader* r = readWith(*c); r && !c->IsDestroying()) return (*r)(*c, arg, error);
        }
    }
    if (error)
        *error = fmt::format("no field '{}' on {}{}", field, t.component ? t.component->TypeName() + "@" : "",
                             t.object->Path());
    return std::nullopt;
}

bool ScriptValues::Write(const ScriptTarget& t, const std::string& field, const Json& value, std::string* error) const {
    if (!t.object) {
        if (error) *error = "no target";
        return false;
    }
    if (Component* c = Reflected(t, field)) {
        auto slot = FieldPath::Find(*FieldsOf(*c), FieldBase(*c), field, error);
        if (!slot || !FieldPath::Write(*slot, value, error)) return false;
        // The component is told only after the value has been stored, so its handler sees the new
        // value; a failed write does not reach it.
        c->OnFieldsWritten();
        return true;
    }
    if (field == "position" || field == "localPosition" || field == "rotation") {
        Vec3 v{};
        // The value is checked in full before the transform is touched, so a malformed one leaves
        // the pose as it was.
        if (!ToVec3(value, v)) {
            if (error) *error = "[x, y, z], got " + value.dump();
            return false;
        }
        engine::Transform& tr = t.object->Transform();
        if (field == "position") tr.SetPosition(v);
        else if (field == "localPosition") tr.SetLocalPosition(v);
        else tr.SetRotation(EulerDegrees(v));
        return true;
    }
    if (error) *error = fmt::format("no writable field '{}' on {}", field, t.object->Path());
    return false;
}

}  // namespace engine

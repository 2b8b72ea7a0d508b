/*
 * Turns the text a script uses to name something into live object and component pointers. Resolve
 * splits off an optional type before '@', then tries the rest as an object path, as a reference
 * field to follow and as a component type, in that order. The search helpers walk the current
 * world and prefer active objects. Nothing is cached, so an address is looked up afresh on each
 * call.
 */
#include "engine/script/ScriptTargets.h"

#include <fmt/format.h>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/script/FieldPath.h"
#include "engine/script/ScriptValues.h"

namespace engine {

namespace {
Component* FirstLiveOfType(const ComponentType& type) {
    Component* found = nullptr;
    // The callback returns false to end the walk at the first match. This pass takes only enabled
    // components on active objects, so a switched-off instance met earlier does not hide a working
    // one.
    World::Current().ForEachObject([&](SceneObject& o) {
        if (!o.ActiveInHierarchy()) return true;
        for (const auto& c : o.Components())
            if (!c->IsDestroying() && c->Type() == &type && c->Enabled()) {
                found = c.get();
                return false;
            }
        return true;
    });
    if (found) return found;
    // Fall back to an instance that exists but is switched off, so checks can still read it.
    World::Current().ForEachObject([&](SceneObject& o) {
        for (const auto& c : o.Components())
            if (!c->IsDestroying() && c->Type() == &type) {
                found = c.get();
                return false;
            }
        return true;
    });
    return found;
}

// The first live component (active first) that declares a field named `head`.
Component* FirstWithField(const std::string& head) {
    Component* found = nullptr;
    // The second pass runs only when the first finds nothing, and then accepts inactive objects
    // too.
    for (const bool activeOnly : {true, false}) {
        World::Current().ForEachObject([&](SceneObject& o) {
            if (activeOnly && !o.ActiveInHierarchy()) return true;
            for (const auto& c : o.Components()) {
                const RecordInfo* info = FieldsOf(*c);
                if (!c->IsDestroying() && info && info->FindField(head)) {
                    found = c.get();
                    return false;
                }
            }
            return true;
        });
        if (found) break;
    }
    return found;
}

// What a reference field points to: "Type.field", "Type.list[2]", or "list[2]" (the first live
// component with a field "list").
ScriptTarget FollowField(const std::string& s, std::string* error) {
    const size_t cut = s.find_first_of(".[");
    // Without a separator, or with nothing before it, the text is no field address. The empty
    // result carries no error, so Resolve goes on to try a type name.
    if (cut == std::string::npos || cut == 0) return {};
    const std::string head = s.substr(0, cut);
    Component* c = nullptr;
    std::string path = s;
    // "UImanager.alertImg" with a registered type UImanager leaves the path "alertImg". In
    // "list[2]" the head is itself the field, so the path keeps the whole text.
    if (const ComponentType* type = TypeRegistry::Instance().Find(head); type && s[cut] == '.') {
        c = FirstLiveOfType(*type);
        path = s.substr(cut + 1);
        if (!c) {
            if (error) *error = "no live " + type->name;
            return {};
        }
    } else {
        c = FirstWithField(head);
        if (!c) return {};
    }
    std::string err;
    auto slot = FieldPath::Find(*FieldsOf(*c), FieldBase(*c), path, &err);
    if (!slot) {
        if (error) *error = c->TypeName() + ": " + err;
        return {};
    }
    if (slot->length || (slot->type->kind != FieldKind::ObjectRef && slot->type->kind != FieldKind::ComponentRef)) {
        if (error) *error = c->TypeName() + "." + path + " is not a reference";
        return {};
    }
    ScriptTarget t = ScriptValues::FromReference(*slot);
    if (!t.object && error) *error = c->TypeName() + "." + path + " is empty";
    return t;
}
}  // namespace

ScriptTarget ScriptTargets::Resolve(const std::string& address, std::string* error) {
    std::string typeName, rest = address;
    if (const size_t at = address.find('@'); at != std::string::npos) {
        typeName = address.substr(0, at);
        rest = address.substr(at + 1);
    }
    ScriptTarget t;
    std::string followError;
    // The first match wins, so an object path hides a field address or type name spelled the same
    // way.
    if (SceneObject* o = World::Current().FindPath(rest)) {
        t.object = o;
    } else if (ScriptTarget f = FollowField(rest, &followError); f.object) {
        t = f;
    } else if (const ComponentType* type = TypeRegistry::Instance().Find(rest); type && typeName.empty()) {
        t.component = FirstLiveOfType(*type);
        if (t.component) t.object = &t.component->Object();
    }
    if (!t.object) {
        if (error) *error = followError.empty() ? "no object or component '" + address + "'" : followError;
        return {};
    }
    if (!typeName.empty()) {
        t.component = t.object->GetComponentByTypeName(typeName);
        if (!t.component) {
            if (error) *error = fmt::format("'{}' has no {}", t.object->Path(), typeName);
            return {};
        }
    }
    return t;
}

Component* ScriptTargets::WithField(const ScriptTarget& t, const std::string& field) {
    const std::string head = field.substr(0, field.find_first_of(".["));
    // A named component is returned without a check that it has the field, so the caller must look
    // the field up itself before relying on it.
    if (t.component) return t.component;
    if (!t.object) return nullptr;
    for (const auto& c : t.object->Components()) {
        const RecordInfo* info = FieldsOf(*c);
        if (info && info->FindField(head)) return c.get();
    }
    return nullptr;
}

}  // namespace engine

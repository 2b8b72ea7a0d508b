#include "engine/script/ScriptTargets.h"

#include <fmt/format.h>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

namespace {
Component* FirstLiveOfType(const ComponentType& type) {
    Component* found = nullptr;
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

// "Type.field" where field is a reference: the object it points to.
SceneObject* FollowField(const std::string& s, std::string* error) {
    const size_t dot = s.find('.');
    if (dot == std::string::npos) return nullptr;
    const ComponentType* type = TypeRegistry::Instance().Find(s.substr(0, dot));
    if (!type) return nullptr;
    Component* c = FirstLiveOfType(*type);
    if (!c) {
        if (error) *error = "no live " + type->name;
        return nullptr;
    }
    const FieldInfo* f = type->info->FindField(s.substr(dot + 1));
    if (!f || (f->type->kind != FieldKind::ObjectRef && f->type->kind != FieldKind::ComponentRef)) {
        if (error) *error = type->name + " has no reference field '" + s.substr(dot + 1) + "'";
        return nullptr;
    }
    RefTarget* t = f->type->getRef(f->address(type->self(c)));
    if (auto* o = dynamic_cast<SceneObject*>(t)) return o;
    if (auto* comp = dynamic_cast<Component*>(t)) return &comp->Object();
    if (error) *error = type->name + "." + s.substr(dot + 1) + " is empty";
    return nullptr;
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
    if (SceneObject* o = World::Current().FindPath(rest)) {
        t.object = o;
    } else if (SceneObject* f = FollowField(rest, &followError)) {
        t.object = f;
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
    if (t.component) return t.component;
    if (!t.object) return nullptr;
    for (const auto& c : t.object->Components()) {
        const RecordInfo* info = FieldsOf(*c);
        if (info && info->FindField(head)) return c.get();
    }
    return nullptr;
}

}  // namespace engine

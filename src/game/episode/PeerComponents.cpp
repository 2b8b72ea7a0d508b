#include "game/episode/PeerComponents.h"

#include "engine/core/Binding.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace game {

namespace {
const engine::FieldInfo* FieldOf(engine::Component& c, std::string_view field, engine::FieldKind kind) {
    const engine::RecordInfo* info = engine::FieldsOf(c);
    const engine::FieldInfo* f = info ? info->FindField(field) : nullptr;
    return f && f->type->kind == kind ? f : nullptr;
}
}  // namespace

engine::Component* PeerComponents::On(const engine::SceneObject* object, std::string_view type) {
    return object ? object->GetComponentByTypeName(type) : nullptr;
}

engine::Component* PeerComponents::Find(std::string_view type) {
    if (!engine::World::HasCurrent()) return nullptr;
    engine::Component* found = nullptr;
    engine::World::Current().ForEachObject([&](engine::SceneObject& o) {
        if (!o.ActiveInHierarchy()) return true;
        found = o.GetComponentByTypeName(type);
        return found == nullptr;
    });
    return found;
}

bool PeerComponents::Call(engine::Component* component, std::string_view method,
                          const engine::MethodArg& arg) {
    if (!component || !component->Type()) return false;
    if (!component->Type()->info->FindMethod(method)) return false;
    return engine::CallMethod(component->Object(), component->TypeName(), method, arg).empty();
}

bool PeerComponents::Call(const engine::SceneObject* object, std::string_view type, std::string_view method,
                          const engine::MethodArg& arg) {
    return Call(On(object, type), method, arg);
}

std::optional<std::string> PeerComponents::GetString(engine::Component& c, std::string_view field) {
    const engine::FieldInfo* f = FieldOf(c, field, engine::FieldKind::String);
    if (!f) return std::nullopt;
    return *static_cast<const std::string*>(f->address(engine::FieldBase(c)));
}

bool PeerComponents::SetString(engine::Component& c, std::string_view field, const std::string& value) {
    const engine::FieldInfo* f = FieldOf(c, field, engine::FieldKind::String);
    if (!f) return false;
    *static_cast<std::string*>(f->address(engine::FieldBase(c))) = value;
    return true;
}

engine::SceneObject* PeerComponents::GetObject(engine::Component& c, std::string_view field) {
    const engine::FieldInfo* f = FieldOf(c, field, engine::FieldKind::ObjectRef);
    if (!f) return nullptr;
    return static_cast<engine::SceneObject*>(f->type->getRef(f->address(engine::FieldBase(c))));
}

}  // namespace game

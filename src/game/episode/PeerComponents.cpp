/*
 * Finds components, calls their methods and reads or writes their fields by name through
 * reflection. On and Find locate a component, Call invokes a method on it, and the field accessors
 * work directly on the field's memory. They look the field up through FieldOf, except SetRef,
 * which accepts two kinds and so does its own lookup. A failed lookup comes back as null, false,
 * nullopt or an empty list, and nothing is logged here.
 */
#include "game/episode/PeerComponents.h"

#include "engine/core/Binding.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace game {

namespace {
// Callers cast the field's untyped address on the strength of this kind check: asking for Int on a
// Float field gives null here instead of reading the float's bytes as an int.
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
    // The visitor returns true to go on and false to stop, so inactive objects are passed over and
    // the walk ends at the first match.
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
    // Empty text from CallMethod counts as success, so false can also mean that the method exists
    // but the call reported something.
    return engine::CallMethod(component->Object(), component->TypeName(), method, arg).empty();
}

bool PeerComponents::Call(const engine::SceneObject* object, std::string_view type, std::string_view method,
                          const engine::MethodArg& arg) {
    return Call(On(object, type), method, arg);
}

std::optional<std::string> PeerComponents::GetString(engine::Component& c, std::string_view field) {
    const engine::FieldInfo* f = FieldOf(c, field, engine::FieldKind::String);
    if (!f) return std::nullopt;
    // Returns a copy, so later changes to the field do not show in the caller's string.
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
    // Null stands for a missing field as well as an unset reference; the caller cannot tell them
    // apart.
    if (!f) return nullptr;
    return static_cast<engine::SceneObject*>(f->type->getRef(f->address(engine::FieldBase(c))));
}

namespace {
// T must be the C++ type that goes with the kind, since the compiler cannot check the pair; the
// accessors below fix it, such as int with Int.
template <class T>
std::optional<T> Read(engine::Component& c, std::string_view field, engine::FieldKind kind) {
    const engine::FieldInfo* f = FieldOf(c, field, kind);
    if (!f) return std::nullopt;
    return *static_cast<const T*>(f->address(engine::FieldBase(c)));
}
// The same pairing rule holds here, where a mismatch would overwrite the field with bytes of
// another type.
template <class T>
bool Write(engine::Component& c, std::string_view field, engine::FieldKind kind, T value) {
    const engine::FieldInfo* f = FieldOf(c, field, kind);
    if (!f) return false;
    *static_cast<T*>(f->address(engine::FieldBase(c))) = value;
    return true;
}
}  // namespace

std::optional<int> PeerComponents::GetInt(engine::Component& c, std::string_view field) {
    return Read<int>(c, field, engine::FieldKind::Int);
}
bool PeerComponents::SetInt(engine::Component& c, std::string_view field, int value) {
    return Write<int>(c, field, engine::FieldKind::Int, value);
}
std::optional<float> PeerComponents::GetFloat(engine::Component& c, std::string_view field) {
    return Read<float>(c, field, engine::FieldKind::Float);
}
bool PeerComponents::SetFloat(engine::Component& c, std::string_view field, float value) {
    return Write<float>(c, field, engine::FieldKind::Float, value);
}
std::optional<bool> PeerComponents::GetBool(engine::Component& c, std::string_view field) {
    return Read<bool>(c, field, engine::FieldKind::Bool);
}
bool PeerComponents::SetBool(engine::Component& c, std::string_view field, bool value) {
    return Write<bool>(c, field, engine::FieldKind::Bool, value);
}

bool PeerComponents::SetRef(engine::Component& c, std::string_view field, engine::RefTarget* target) {
    const engine::RecordInfo* info = engine::FieldsOf(c);
    const engine::FieldInfo* f = info ? info->FindField(field) : nullptr;
    // A type without a setRef function cannot take a target, so this is tested before the call
    // below.
    if (!f || !f->type->setRef) return false;
    if (f->type->kind != engine::FieldKind::ObjectRef && f->type->kind != engine::FieldKind::ComponentRef)
        return false;
    return f->type->setRef(f->address(engine::FieldBase(c)), target);
}

std::vector<engine::SceneObject*> PeerComponents::GetObjects(engine::Component& c, std::string_view field) {
    std::vector<engine::SceneObject*> out;
    const engine::FieldInfo* f = FieldOf(c, field, engine::FieldKind::Array);
    // The element kind is checked as well as the array itself, because each entry is cast to
    // SceneObject below.
    if (!f || !f->type->element || f->type->element->kind != engine::FieldKind::ObjectRef) return out;
    void* array = f->address(engine::FieldBase(c));
    const size_t n = f->type->size(array);
    // Unset entries are kept as null so that positions match the field: A, unset, B comes back as
    // A, null, B.
    for (size_t i = 0; i < n; ++i)
        out.push_back(static_cast<engine::SceneObject*>(f->type->element->getRef(f->type->at(array, i))));
    return out;
}

}  // namespace game

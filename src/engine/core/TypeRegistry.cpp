/*
 * Keeps component types in one process-wide table, indexed by C++ type and by name. The type index
 * makes repeated registration return the existing entry; the name index follows the latest
 * registration.
 */
#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace engine {

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry r;
    return r;
}

const ComponentType& TypeRegistry::Add(std::unique_ptr<ComponentType> t) {
    ComponentType* raw = t.get();
    owned_.push_back(std::move(t));
    byType_[raw->type] = raw;
    // Takes the name over from any earlier type, which can still be found through byType_.
    byName_[raw->name] = raw;
    return *raw;
}

const ComponentType& TypeRegistry::Restore(ComponentType& t) {
    byName_[t.name] = &t;
    return t;
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const ComponentType*> TypeRegistry::All() const {
    std::vector<const ComponentType*> out;
    // Lists only types that currently hold a name, sorted because the map's order is unspecified.
    for (const auto& [n, t] : byName_) out.push_back(t);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

const RecordInfo* FieldsOf(const Component& c) {
    const ComponentType* t = c.Type();
    return t ? t->info : nullptr;
}

void* FieldBase(Component& c) {
    const ComponentType* t = c.Type();
    // self casts to the concrete type, whose address can differ from the Component base's.
    return t ? t->self(&c) : nullptr;
}

}  // namespace engine

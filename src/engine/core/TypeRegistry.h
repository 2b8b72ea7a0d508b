#pragma once
// Component types by name: their factory and their described fields and methods.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace engine {

struct ComponentType {
    std::string name;
    const RecordInfo* info = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    std::function<void*(Component*)> self;  // the address the described fields are relative to
    std::type_index type = typeid(void);
};

class TypeRegistry {
public:
    // Process-wide; types register once at start-up (idempotent).
    static TypeRegistry& Instance();

    template <class T>
    const ComponentType& Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        if (auto it = byType_.find(typeid(T)); it != byType_.end()) return Restore(*it->second);
        auto t = std::make_unique<ComponentType>();
        t->name = name;
        t->info = RecordOf<T>();
        const_cast<RecordInfo*>(t->info)->name = name;
        t->create = [] {
            auto c = std::make_unique<T>();
            c->hooks_ = Component::HooksOf<T>();
            return std::unique_ptr<Component>(std::move(c));
        };
        t->self = [](Component* c) -> void* { return static_cast<T*>(c); };
        t->type = typeid(T);
        return Add(std::move(t));
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    std::vector<const ComponentType*> All() const;

private:
    const ComponentType& Add(std::unique_ptr<ComponentType> t);
    // Registering T again makes its name find T again (a stand-in registered under that name meanwhile
    // gives way).
    const ComponentType& Restore(ComponentType& t);
    // Every type ever registered stays alive: components made from a type whose name was later taken
    // by another keep a valid type.
    std::vector<std::unique_ptr<ComponentType>> owned_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

// The described fields of a component's type, or null for unregistered types.
const RecordInfo* FieldsOf(const Component& c);
void* FieldBase(Component& c);

}  // namespace engine

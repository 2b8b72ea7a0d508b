#pragma once
// State behaviour types by the name a controller asset uses. Register once at start-up:
//     StateBehaviourRegistry::Register<ResetAnimationBoolZombie>("ResetAnimationBoolZombie");
// A type with a static Describe(Describer<T>&) gets its fields set from the asset:
//     "behaviours": [{"type": "Attacking", "fields": {"Damage": 10}}]
// Behaviours must be copyable: the asset keeps one configured prototype and every controller copies it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "engine/animation/StateBehaviour.h"
#include "engine/core/Reflection.h"

namespace engine {

struct StateBehaviourType {
    std::string name;
    const RecordInfo* info = nullptr;  // described fields; empty when the type has none
    std::function<std::unique_ptr<StateBehaviour>()> create;
    std::function<std::unique_ptr<StateBehaviour>(const StateBehaviour&)> clone;
    std::function<void*(StateBehaviour*)> self;  // the address the described fields are relative to
};

class StateBehaviourRegistry {
public:
    // Process-wide, like the component type registry; registering twice keeps the first.
    static StateBehaviourRegistry& Instance();

    template <class T>
    static const StateBehaviourType& Register(std::string name) {
        static_assert(std::is_base_of_v<StateBehaviour, T>, "a state behaviour derives from StateBehaviour");
        static_assert(std::is_copy_constructible_v<T>, "a state behaviour must be copyable");
        auto t = std::make_unique<StateBehaviourType>();
        t->name = std::move(name);
        t->info = RecordOf<T>();
        t->create = [] { return std::make_unique<T>(); };
        t->clone = [](const StateBehaviour& p) { return std::make_unique<T>(static_cast<const T&>(p)); };
        t->self = [](StateBehaviour* b) -> void* { return static_cast<T*>(b); };
        return Instance().Add(std::move(t));
    }

    const StateBehaviourType* Find(std::string_view name) const;

private:
    const StateBehaviourType& Add(std::unique_ptr<StateBehaviourType> type);
    std::unordered_map<std::string, std::unique_ptr<StateBehaviourType>> byName_;
};

}  // namespace engine

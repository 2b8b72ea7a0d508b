/*
 * Keeps one process-wide table of behaviour types by name. Entries are held by unique_ptr, so the
 * addresses handed out stay valid when the map grows.
 */
#include "engine/animation/StateBehaviourRegistry.h"

namespace engine {

StateBehaviourRegistry& StateBehaviourRegistry::Instance() {
    static StateBehaviourRegistry registry;
    return registry;
}

const StateBehaviourType* StateBehaviourRegistry::Find(std::string_view name) const {
    const auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second.get();
}

const StateBehaviourType& StateBehaviourRegistry::Add(std::unique_ptr<StateBehaviourType> type) {
    auto [it, inserted] = byName_.try_emplace(type->name, std::move(type));
    return *it->second;
}

}  // namespace engine

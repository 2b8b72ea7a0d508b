/*
 * Finds or creates the per-type records: a repeated Install returns the subsystem already present,
 * and For inserts a default record for an unseen type, whose reference stays valid as others are
 * added.
 */
#include "game/state/SingletonStates.h"

#include <memory>

#include "engine/core/Runtime.h"

namespace game {

SingletonStates& SingletonStates::Install(engine::Runtime& runtime) {
    if (auto* s = runtime.Find<SingletonStates>()) return *s;
    return *runtime.AddSubsystem(std::make_unique<SingletonStates>());
}

SingletonState& SingletonStates::For(std::type_index type) {
    if (engine::Runtime::Exists())
        if (auto* s = engine::Runtime::Current().Find<SingletonStates>()) return s->states_[type];
    static std::map<std::type_index, SingletonState> fallback;
    return fallback[type];
}

}  // namespace game

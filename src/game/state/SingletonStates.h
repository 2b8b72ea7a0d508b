#pragma once
// The shared state of every Singleton<T> (the instance handed out and the quitting flag), kept per
// concrete T for the life of one runtime. Install one on the runtime before the first scene:
//
//     game::SingletonStates::Install(runtime);
//
// so that a new runtime (a new run, or the next unit test) starts with fresh flags. Without one
// installed, a process-wide fallback is used: it works for a single run but keeps the quitting flag
// of an earlier runtime.
#include <map>
#include <typeindex>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

namespace engine {
class Runtime;
}

namespace game {

struct SingletonState {
    engine::Ref<engine::Component> instance;  // the instance handed out; empty once destroyed
    bool applicationIsQuitting = false;       // set when any instance of that T is destroyed
};

class SingletonStates final : public engine::Subsystem {
public:
    const char* Name() const override { return "singletons"; }

    static SingletonStates& Install(engine::Runtime& runtime);
    // The state for one concrete T: the installed service's, or the process-wide fallback.
    static SingletonState& For(std::type_index type);

private:
    std::map<std::type_index, SingletonState> states_;
};

}  // namespace game

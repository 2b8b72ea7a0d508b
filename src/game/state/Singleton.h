#pragma once
// A component base whose single instance per concrete type T is found among the loaded objects or
// created on first use:
//
//     class SoundManager : public Singleton<SoundManager> { ... };
//     if (SoundManager* s = SoundManager::Instance()) s->PlayEffect(clip);
//
// The first call adopts an active T already in the world, or creates an object named
// "(singleton) T" that survives scene changes. Once the instance handed out has been destroyed
// (normally only at shutdown) Instance() refuses and returns null, so callers must tolerate null.
// T must be registered with the TypeRegistry (its registered name is used in the log lines).
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/state/SingletonStates.h"

namespace game {

template <class T>
class Singleton : public engine::Component {
public:
    static T* Instance();
    // Does nothing; lets a caller make sure the instance exists.
    void Create() {}

    // Only the instance handed out switches the service off: a duplicate that was never handed out
    // (a scene holding its own copy, removed when the scene goes) leaves the service running.
    void OnDestroy() override {
        SingletonState& state = SingletonStates::For(typeid(T));
        if (state.instance.Get() == this) state.applicationIsQuitting = true;
    }

    static std::string SingletonTypeName() {
        const engine::ComponentType* type = engine::TypeRegistry::Instance().Find(typeid(T));
        return type ? type->name : typeid(T).name();
    }

private:
    // Only makes find-or-create atomic should another thread ever ask; all game code runs on the
    // main thread.
    static std::mutex& Lock() {
        static std::mutex m;
        return m;
    }
};

template <class T>
T* Singleton<T>::Instance() {
    SingletonState& state = SingletonStates::For(typeid(T));
    const std::string name = SingletonTypeName();
    if (state.applicationIsQuitting) {
        engine::Log::Warning("[Singleton] Instance '" + name +
                             "' already destroyed on application quit. Won't create again - returning null.");
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(Lock());
    if (auto* live = dynamic_cast<T*>(state.instance.Get()); live && !live->IsDestroying()) return live;

    engine::World& world = engine::World::Current();
    const std::vector<T*> found = world.FindObjectsOfType<T>(false);
    state.instance = found.empty() ? nullptr : found.front();
    if (found.size() > 1) {
        engine::Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
            "Reopening "
            "the scene might fix it.");
        return found.front();
    }
    if (found.empty()) {
        engine::SceneObject* object = world.CreateObject("(singleton) " + name);
        T* created = object->AddComponent<T>();
        state.instance = created;
        engine::SceneManager::Current().KeepAcrossScenes(object);
        engine::Log::Info("[Singleton] An instance of " + name + " is needed in the scene, so '" +
                          object->Name() + "' was created and kept across scene changes.");
        return created;
    }
    engine::Log::Info("[Singleton] Using instance already created: " + found.front()->Object().Name());
    return found.front();
}

}  // namespace game

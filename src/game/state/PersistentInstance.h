#pragma once
// The rule of the components that live for the whole run (the game manager, the desktop settings,
// the front end's services): the first instance registers itself and keeps its root object across
// scene changes; a later one removes its own object.
//
//     void OnCreate() override {
//         if (!PersistentInstance::Claim(*this, instance_)) return;  // a duplicate, going away
//         ...
//     }
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace game {

class PersistentInstance {
public:
    // True when `self` is now the registered instance; false when another one lives (the object of
    // `self` is then destroyed at the end of the frame).
    template <class T>
    static bool Claim(T& self, engine::Ref<T>& slot) {
        if (T* live = slot.Get(); live && live != &self) {
            engine::World::Current().Destroy(&self.Object());
            return false;
        }
        slot = &self;
        engine::SceneObject* root = &self.Object();
        while (root->Parent()) root = root->Parent();
        engine::SceneManager::Current().KeepAcrossScenes(root);
        return true;
    }
};

}  // namespace game

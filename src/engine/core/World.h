#pragma once
// The objects of the running game and their lifecycle: attaching built trees, activation, enabling,
// the per-phase component lists, and destruction at the end of the frame. Lists tolerate changes
// while they are walked: newcomers wait for the next pass, removed entries are skipped.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    static World& Current();
    static bool HasCurrent();

    // A new, empty object, attached at once (under parent, or as a root of the active scene).
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Takes a detached tree and attaches it: components of active objects are created and enabled
    // before this returns.
    SceneObject* Attach(std::unique_ptr<SceneObject> root, SceneObject* parent = nullptr);
    // Attaches several roots: all are linked into the world before any of their hooks run.
    std::vector<SceneObject*> AttachRoots(std::vector<std::unique_ptr<SceneObject>> roots);

    // Destruction takes effect at the end of the frame (or after `delay` seconds of scaled time).
    void Destroy(SceneObject* object, float delay = 0.0f);
    void Destroy(Component* component, float delay = 0.0f);
    // Runs the destroys that are due (frame phase 9).
    void FlushDestroys();
    // Destroys at once, with hooks; for scene unloading and shutdown.
    void DestroyNow(SceneObject* object);

    const std::vector<SceneObject*>& Roots() const { return roots_; }
    // "A/B/C" from a root; searches roots in order.
    SceneObject* FindPath(std::string_view path) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    // Visits every attached object depth-first in hierarchy order; return false to stop.
    void ForEachObject(const std::function<bool(SceneObject&)>& visit) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachObject([&](SceneObject& o) {
            if (!includeInactive && !o.ActiveInHierarchy()) return true;
            if (T* t = o.GetComponent<T>(); t && (includeInactive || t->Enabled())) found = t;
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObject([&](SceneObject& o) {
            if (!includeInactive && !o.ActiveInHierarchy()) return true;
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }

    void MarkSurvivor(SceneObject* root);
    // Destroys every root that does not survive scene changes (scene unloading).
    void DestroySceneObjects();
    void DestroyAll();

    // Frame phases.
    void RunFirstFrames();
    void RunPhysicsStep();
    void RunFrame();
    void RunAfterAnimation();
    size_t LiveComponentCount() const { return liveCount_; }

    // Called by SceneObject, Component and Transform.
    static void SetObjectActive(SceneObject& o, bool active);
    static void SetComponentEnabled(Component& c, bool enabled);
    static Component* AddComponentTo(SceneObject& o, std::unique_ptr<Component> c);
    static void ReparentObject(SceneObject& o, SceneObject* parent, bool keepWorld);

    // Physics contacts delivered to every created component of an active object.
    void DeliverTriggerEnter(SceneObject& o, Collider& other);
    void DeliverTriggerExit(SceneObject& o, Collider& other);
    void DeliverCollisionEnter(SceneObject& o, const Collision& c);
    void DeliverControllerHit(SceneObject& o, const ControllerHit& h);

private:
    void Link(SceneObject& o, SceneObject* parent);
    void SetAttached(SceneObject& o);
    void ActivateTree(SceneObject& root);
    void DeactivateTree(SceneObject& root);
    void UpdateHierarchyFlags(SceneObject& o, bool parentActive, std::vector<SceneObject*>& changed);
    void CreateAndEnable(Component& c);
    void Disable(Component& c);
    void AddLive(Component& c);
    void RemoveLive(Component& c);
    void CompactLive();
    void DestroyComponentNow(Component& c);
    void DestroyTreeHooks(SceneObject& o);
    void Unlink(SceneObject& o);
    template <int Hook, class F>
    void Walk(F&& f);

    std::vector<SceneObject*> roots_;
    // Per hook, the live components that have it, in the order they went live; holes left by
    // removals are closed when no walk is under way.
    struct HookList {
        std::vector<Component*> items;
        size_t holes = 0;
    };
    HookList hookLists_[Component::kHookCount];
    size_t liveCount_ = 0;
    int walking_ = 0;
    std::vector<Ref<Component>> firstPending_;
    struct PendingDestroy {
        Ref<SceneObject> object;
        Ref<Component> component;
        double at;
    };
    std::vector<PendingDestroy> destroys_;
};

}  // namespace engine

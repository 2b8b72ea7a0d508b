#pragma once
// Base of every component. Hooks are empty by default; the world calls them in the frame order
// written in docs/ARCHITECTURE.md.
//   OnCreate       once, when the object is first active in the hierarchy (enabled or not)
//   OnEnable       each time it becomes enabled and active in the hierarchy
//   OnDisable      each time it stops being so
//   OnFirstFrame   once, before its first OnFrame, when enabled and active
//   OnFrame / OnPhysicsStep / OnAfterAnimation   while enabled and active
//   OnTriggerEnter / OnCollisionEnter / OnControllerHit   physics contacts (also while disabled)
//   OnDestroy      once, when destroyed (only if OnCreate ran)
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;
struct ControllerHit;
struct ComponentType;

class Component : public RefTarget {
public:
    Component() = default;
    ~Component() override;

    SceneObject& Object() const { return *object_; }
    engine::Transform& Transform() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return live_; }
    bool IsDestroying() const { return destroying_; }
    // Registered type name ("" for unregistered types).
    const std::string& TypeName() const;
    const ComponentType* Type() const;

    template <class T>
    T* GetComponent() const;

    // Runs the routine until its first wait, then from the scheduler. The routine stops when this
    // component's object is deactivated or destroyed, not when only the component is disabled.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnAfterAnimation() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnControllerHit(const ControllerHit&) {}
    virtual void OnDestroy() {}
    // The object's layer changed (SceneObject::SetLayer).
    virtual void OnLayerChanged() {}
    // A tool wrote this component's fields through reflection (a script's `set`, the inspector),
    // past its setters: a component that mirrors its fields elsewhere re-reads them here.
    virtual void OnFieldsWritten() {}

    // The per-frame hooks a component type overrides. The world walks, for each hook, only the
    // components that have it: most components of a large scene (colliders, renderers, states)
    // have none, and calling their empty hooks would fetch every one of them three times a frame.
    enum Hook : uint8_t { kHookFrame = 1, kHookPhysicsStep = 2, kHookAfterAnimation = 4, kAllHooks = 7 };
    static constexpr int kHookCount = 3;  // list index of a hook = the index of its bit
    template <class T>
    static constexpr uint8_t HooksOf() {
        // &T::OnFrame names the class that declares the nearest override.
        uint8_t m = 0;
        if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) m |= kHookFrame;
        if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) m |= kHookPhysicsStep;
        if constexpr (!std::is_same_v<decltype(&T::OnAfterAnimation), void (Component::*)()>)
            m |= kHookAfterAnimation;
        return m;
    }

private:
    friend class World;
    friend class SceneObject;
    friend class RoutineScheduler;
    friend class TypeRegistry;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;    // OnCreate ran
    bool live_ = false;       // OnEnable ran without a matching OnDisable
    bool started_ = false;    // OnFirstFrame ran
    bool firstPending_ = false;
    bool destroying_ = false;
    uint8_t hooks_ = kAllHooks;  // set where the type is known; a component of unknown type gets all
    int32_t hookIndex_[kHookCount] = {-1, -1, -1};  // in World::hookLists_, per hook
    uint32_t routineCount_ = 0;
};

}  // namespace engine

// SceneObject.h defines Component::GetComponent once both classes are complete.
#include "engine/core/SceneObject.h"

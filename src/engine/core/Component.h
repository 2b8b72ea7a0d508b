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

private:
    friend class World;
    friend class SceneObject;
    friend class RoutineScheduler;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;    // OnCreate ran
    bool live_ = false;       // OnEnable ran without a matching OnDisable
    bool started_ = false;    // OnFirstFrame ran
    bool firstPending_ = false;
    bool destroying_ = false;
    int32_t liveIndex_ = -1;
    uint32_t routineCount_ = 0;
};

}  // namespace engine

// SceneObject.h defines Component::GetComponent once both classes are complete.
#include "engine/core/SceneObject.h"

/*
 * Connects a component to its object, the world, the type registry and the routine scheduler.
 */
#include "engine/core/Component.h"

#include <typeindex>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

engine::Transform& Component::Transform() const { return object_->Transform(); }

void Component::SetEnabled(bool enabled) { World::SetComponentEnabled(*this, enabled); }

// typeid on a polymorphic object yields the most derived type, so the lookup finds the concrete
// component from this base method.
const ComponentType* Component::Type() const { return TypeRegistry::Instance().Find(std::type_index(typeid(*this))); }

const std::string& Component::TypeName() const {
    static const std::string empty;
    const ComponentType* t = Type();
    return t ? t->name : empty;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The empty handle means the routine never began. enabled_ is not tested, so a disabled
    // component on an active object can still start one.
    if (!object_ || !object_->ActiveInHierarchy() || destroying_) return {};  // as a deactivated object would
    return RoutineScheduler::Current().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { RoutineScheduler::Current().Stop(handle); }

void Component::StopAllRoutines() { RoutineScheduler::Current().StopOwnedBy(*this); }

}  // namespace engine

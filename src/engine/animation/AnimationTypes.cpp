/*
 * Ties the component class AnimationController to its string name in the shared TypeRegistry.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/AnimationController.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void RegisterAnimationTypes() {
    TypeRegistry::Instance().Register<AnimationController>("AnimationController");
}

}  // namespace engine

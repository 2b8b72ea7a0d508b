/*
 * Ties the NavAgent class to the string "NavAgent" in the shared TypeRegistry.
 */
#include "engine/nav/NavTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavAgent.h"

namespace engine {

void RegisterNavTypes() {
    TypeRegistry::Instance().Register<NavAgent>("NavAgent");
}

}  // namespace engine

/*
 * Puts the TimelinePlayer component into the shared TypeRegistry under the string name
 * "TimelinePlayer".
 */
#include "engine/timeline/TimelineTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/timeline/TimelinePlayer.h"

namespace engine {

void RegisterTimelineTypes() {
    TypeRegistry::Instance().Register<TimelinePlayer>("TimelinePlayer");
}

}  // namespace engine

#pragma once
// Registers the timeline module's component types by name (call once at start-up).
namespace engine {
void RegisterTimelineTypes();
}

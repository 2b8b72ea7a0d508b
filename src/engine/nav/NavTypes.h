#pragma once
// Registers the navigation module's component types by name (NavAgent).
namespace engine {

void RegisterNavTypes();

}  // namespace engine

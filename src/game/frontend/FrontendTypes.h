#pragma once
// Registers the front end's component types (splash, menu, settings, shop, episode selection,
// loading screen and their small helpers) with the type registry.
namespace game {
void RegisterFrontendTypes();
}

#pragma once
// Registers the animation module's component types by name (call once at start-up).
namespace engine {
void RegisterAnimationTypes();
}

#pragma once
// A runtime layer that takes part in the frame (physics, navigation, animation, tweens, input,
// canvas, rendering, audio). The runtime calls the hooks in registration order within each phase.
#include <string>

namespace engine {

class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual const char* Name() const = 0;
    virtual void Input() {}                          // phase 1
    virtual void PhysicsStep(float /*dt*/) {}        // phase 3, after every OnPhysicsStep
    virtual void AfterPhysicsStep() {}               // phase 3, deliver gathered contacts
    virtual void AfterFrame(float /*dt*/) {}         // phase 4, after every OnFrame
    virtual void Animate(float /*dt*/) {}            // phase 6, before OnAfterAnimation
    virtual void Tweens(float /*dt*/, float /*unscaledDt*/) {}  // phase 7
    virtual void Draw() {}                           // phase 8
    virtual void EndFrame() {}                       // phase 9, after destroys and scene changes
    virtual void SceneUnloading() {}                 // before the old scene's objects are destroyed
    virtual void SceneLoaded() {}                    // after the new scene's objects were attached
    // Runtime shutdown, before any object is destroyed: stop worker threads that might call in.
    virtual void Shutdown() {}
};

}  // namespace engine

#pragma once
// Game code attached to a state of a controller asset ("behaviours": ["ResetAnimationBoolZombie"]).
// Each controller gets its own copy of every behaviour of its asset, configured from the asset's
// fields (see StateBehaviourRegistry). Calls arrive in the animation phase of the frame, after the
// pose has been applied:
//   OnStateEnter  the state has become the current state of its layer (start of its fade-in)
//   OnStateExit   another state has become the current one (start of the fade-out)
// A callback may change parameters, cross-fade, disable the controller or destroy objects.
#include <string_view>

namespace engine {

class AnimationController;

class StateBehaviour {
public:
    virtual ~StateBehaviour() = default;
    virtual void OnStateEnter(AnimationController& /*controller*/, std::string_view /*stateName*/,
                              int /*layer*/) {}
    virtual void OnStateExit(AnimationController& /*controller*/, std::string_view /*stateName*/,
                             int /*layer*/) {}
};

}  // namespace engine

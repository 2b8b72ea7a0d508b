/*
 * Shows or hides its own object by touch state. Registration lasts from creation to destruction,
 * not just while enabled, so an object that Apply has hidden stays registered.
 */
#include "engine/ui/TouchOnly.h"

#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void TouchOnly::Describe(Describer<TouchOnly>& d) { d.Field("withTouch", &TouchOnly::withTouch); }

void TouchOnly::OnCreate() {
    if (UiSystem* ui = UiSystem::Current()) ui->AddTouchOnly(*this);
    const InputSystem* input = InputSystem::Current();
    // A missing input system counts as no touch.
    Apply(input && input->TouchSeen());
}

void TouchOnly::OnDestroy() {
    if (UiSystem* ui = UiSystem::Current()) ui->RemoveTouchOnly(*this);
}

void TouchOnly::Apply(bool touchSeen) {
    const bool show = touchSeen == withTouch;
    if (Object().ActiveSelf() != show) Object().SetActive(show);
}

}  // namespace engine

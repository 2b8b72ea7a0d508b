/*
 * Passes control settings on to the input system and mirrors its state in public fields. Each
 * setter writes to the InputSystem, if there is one, and then calls Read, so the fields show what
 * the input layer reports rather than what was asked for. The fields are copies: assigning one
 * directly changes nothing in the input layer, and the next Read overwrites it.
 */
#include "engine/ui/InputPreferences.h"

#include "engine/input/InputSystem.h"

namespace engine {

void InputPreferences::Describe(Describer<InputPreferences>& d) {
    d.Field("crouchToggle", &InputPreferences::crouchToggle);
    d.Field("aimToggle", &InputPreferences::aimToggle);
    d.Field("invertY", &InputPreferences::invertY);
    d.Field("leftStickDeadZone", &InputPreferences::leftStickDeadZone);
    d.Field("rightStickDeadZone", &InputPreferences::rightStickDeadZone);
    d.Method("SetCrouchToggle", &InputPreferences::SetCrouchToggle);
    d.Method("SetAimToggle", &InputPreferences::SetAimToggle);
    d.Method("SetInvertY", &InputPreferences::SetInvertY);
    d.Method("SetLeftStickDeadZone", &InputPreferences::SetLeftStickDeadZone);
    d.Method("SetRightStickDeadZone", &InputPreferences::SetRightStickDeadZone);
    d.Method("Read", &InputPreferences::Read);
}

void InputPreferences::Read() {
    const InputSystem* input = InputSystem::Current();
    // Without an input system the fields keep their last values, so a setter then has no effect.
    if (!input) return;
    crouchToggle = input->IsToggle("Crouch");
    // The aim setting is the toggle flag of "Fire1"; SetAimToggle must use the same name.
    aimToggle = input->IsToggle("Fire1");
    invertY = input->InvertY();
    leftStickDeadZone = input->Bindings().leftDeadZone;
    rightStickDeadZone = input->Bindings().rightDeadZone;
}

void InputPreferences::SetCrouchToggle(bool on) {
    if (InputSystem* input = InputSystem::Current()) input->SetToggle("Crouch", on);
    Read();
}
void InputPreferences::SetAimToggle(bool on) {
    if (InputSystem* input = InputSystem::Current()) input->SetToggle("Fire1", on);
    Read();
}
void InputPreferences::SetInvertY(bool on) {
    if (InputSystem* input = InputSystem::Current()) input->SetInvertY(on);
    Read();
}
void InputPreferences::SetLeftStickDeadZone(float zone) {
    // SetDeadZones takes both sticks, so the other stick's current value is passed back.
    if (InputSystem* input = InputSystem::Current()) input->SetDeadZones(zone, input->Bindings().rightDeadZone);
    Read();
}
void InputPreferences::SetRightStickDeadZone(float zone) {
    if (InputSystem* input = InputSystem::Current()) input->SetDeadZones(input->Bindings().leftDeadZone, zone);
    Read();
}

}  // namespace engine

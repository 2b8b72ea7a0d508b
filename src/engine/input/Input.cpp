/*
 * Answers game code's input questions by forwarding each call to the current InputSystem, which is
 * looked up anew every time. Reads of axes, buttons and keys pass through Controls(), so one check
 * there covers both a missing system and claimed input. Pointer buttons have a claim of their own,
 * settings are dropped when no system exists, and script steps then return the reason as text.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"

namespace engine {

namespace {
const InputLayer& Neutral() {
    static const InputLayer layer("input", false);  // never written: reads as 0 / not held
    return layer;
}
const char* const kNoSystem = "no input system is installed";
}  // namespace

// While input is claimed the neutral layer stands in, so held buttons read as up. Fetch the
// reference again for each read, since a stored one would miss a change of claim.
const InputLayer& Input::Controls() {
    InputSystem* s = InputSystem::Current();
    return s && !s->InputClaimed() ? s->Controls() : Neutral();
}
const InputLayer& Input::Fire() {
    InputSystem* s = InputSystem::Current();
    return s && !s->InputClaimed() ? s->Fire() : Neutral();
}

float Input::GetAxis(std::string_view name) { return Controls().GetAxis(name); }
bool Input::GetButton(std::string_view name) { return Controls().GetButton(name); }
bool Input::GetButtonDown(std::string_view name) { return Controls().GetButtonDown(name); }
bool Input::GetButtonUp(std::string_view name) { return Controls().GetButtonUp(name); }
bool Input::GetKey(std::string_view name) { return Controls().GetKey(name); }
bool Input::GetKeyDown(std::string_view name) { return Controls().GetKeyDown(name); }
bool Input::GetKeyUp(std::string_view name) { return Controls().GetKeyUp(name); }
// Asks the system directly, so a claim does not make a button seem unknown. Without a system only
// physical key names count.
bool Input::HasButton(std::string_view name) {
    InputSystem* s = InputSystem::Current();
    return s ? s->Controls().HasButton(name) : KeyFromName(name).has_value();
}

Vec2 Input::PointerPosition() {
    InputSystem* s = InputSystem::Current();
    return s ? s->Devices().pointer : Vec2(0.0f);
}
// Reads the physical left button, so bindings play no part, and tests the pointer claim rather
// than the input claim.
bool Input::PointerDown() {
    InputSystem* s = InputSystem::Current();
    return s && !s->PointerClaimed() && s->Physical().Down(Key::MouseLeft);
}
bool Input::PointerHeld() {
    InputSystem* s = InputSystem::Current();
    return s && !s->PointerClaimed() && s->Physical().Held(Key::MouseLeft);
}
bool Input::PointerUp() {
    InputSystem* s = InputSystem::Current();
    return s && !s->PointerClaimed() && s->Physical().Up(Key::MouseLeft);
}
// The fallback is not zero, so a caller may divide by it.
Vec2 Input::ScreenSize() {
    InputSystem* s = InputSystem::Current();
    return s ? s->ScreenSize() : Vec2(1280.0f, 720.0f);
}

void Input::RequestPointerCapture() {
    if (InputSystem* s = InputSystem::Current()) s->RequestPointerCapture();
}
bool Input::PointerCaptured() {
    InputSystem* s = InputSystem::Current();
    return s && s->PointerCaptured();
}
bool Input::TouchSeen() {
    InputSystem* s = InputSystem::Current();
    return s && s->TouchSeen();
}
// Without a system the default bindings decide, where Crouch and Fire1 are toggles.
bool Input::IsToggle(std::string_view button) {
    InputSystem* s = InputSystem::Current();
    return s ? s->IsToggle(button) : InputBindings::Defaults().toggles.count(button) > 0;
}
// Both reads are one-frame edges, so ask every frame with the current state; holding the button
// down gives no repeat.
bool Input::FlipRequested(std::string_view button, bool on) {
    if (IsToggle(button)) return GetButtonDown(button);
    return on ? GetButtonUp(button) : GetButtonDown(button);
}
void Input::SetToggle(std::string_view button, bool toggle) {
    if (InputSystem* s = InputSystem::Current()) s->SetToggle(button, toggle);
}

void Input::SetInvertY(bool invert) {
    if (InputSystem* s = InputSystem::Current()) s->SetInvertY(invert);
}
void Input::SetDeadZones(float leftStick, float rightStick) {
    if (InputSystem* s = InputSystem::Current()) s->SetDeadZones(leftStick, rightStick);
}

std::string Input::SetScriptedAxis(std::string_view name, float value, float seconds) {
    InputSystem* s = InputSystem::Current();
    return s ? s->SetScriptedAxis(name, value, seconds) : kNoSystem;
}
std::string Input::PressButton(std::string_view name) {
    InputSystem* s = InputSystem::Current();
    return s ? s->PressButton(name) : kNoSystem;
}
std::string Input::HoldButton(std::string_view name, float seconds) {
    InputSystem* s = InputSystem::Current();
    return s ? s->HoldButton(name, seconds) : kNoSystem;
}
std::string Input::HoldKey(std::string_view name, float seconds) {
    InputSystem* s = InputSystem::Current();
    return s ? s->HoldKey(name, seconds) : kNoSystem;
}

}  // namespace engine

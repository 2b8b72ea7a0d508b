/*
 * Turns the device state gathered between frames into one physical frame and drives the controls
 * and fire layers from it. Input() settles pointer capture, key states, scripted keys, sticks and
 * mouse in that order, then gives both layers a copy with the mouse buttons filtered. Scripted
 * calls go to a layer or to a physical key, take effect at the next Input(), and can be recorded.
 * Settings replace the bindings in place, so the layers' pointers to them stay valid.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/content/ContentSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Rescales what lies past the zone so the output starts at 0 instead of jumping: with a zone of
// 0.2, 0.6 gives 0.4 / 0.8 = 0.5, and -1 stays -1.
float DeadZone(float v, float dz) {
    const float a = std::abs(v);
    if (!(a > dz)) return 0.0f;  // also NaN
    return std::copysign(std::min(1.0f, (a - dz) / (1.0f - dz)), v);
}
// Tests for finite first because clamp lets NaN through; infinity becomes 0 as well, not 1.
float Finite01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

constexpr Key kMouseButtons[] = {Key::MouseLeft, Key::MouseRight, Key::MouseMiddle};
}  // namespace

void InputSystem::SetToggle(std::string_view button, bool toggle) {
    if (toggle)
        bindings_.toggles.emplace(button);
    else if (auto it = bindings_.toggles.find(button); it != bindings_.toggles.end())
        bindings_.toggles.erase(it);
}

// The cap of 0.95 keeps a fully tilted stick working: with a zone of 1, no reading up to 1 would
// pass. A later successful ApplySettings overwrites these values and the toggles.
void InputSystem::SetDeadZones(float left, float right) {
    bindings_.leftDeadZone = std::min(Finite01(left), 0.95f);
    bindings_.rightDeadZone = std::min(Finite01(right), 0.95f);
}

// Both layers are pointed at the bindings and frame before any update, so names can be looked up
// at once. The defaults are in place before the settings load, so a refused section leaves them
// active.
InputSystem::InputSystem(const InputSystemDef& def)
    : bindings_(InputBindings::Defaults()), screenSize_(def.screenSize) {
    controls_.bindings_ = &bindings_.controls;
    controls_.frame_ = &layerFrame_;
    fire_.bindings_ = &bindings_.fire;
    fire_.frame_ = &layerFrame_;
    if (def.loadSettings) LoadSettings();
}

InputSystem* InputSystem::Current() {
    return Runtime::Exists() ? Runtime::Current().Find<InputSystem>() : nullptr;
}

bool InputSystem::LoadSettings() {
    const nlohmann::ordered_json& section = ContentSettings::Section("input");
    return ApplySettings(section);
}

bool InputSystem::ApplySettings(const nlohmann::ordered_json& section) {
    std::string error;
    // Parsed over the defaults, not the current bindings, so an entry removed from the settings
    // returns to its default.
    auto parsed = InputBindings::Parse(section, InputBindings::Defaults(), &error);
    if (!parsed) {
        Log::Error("settings.json: " + error + "; keeping the previous input bindings");
        return false;
    }
    bindings_ = std::move(*parsed);
    // Names that are no longer bound must not linger with their old values.
    controls_.axes_.clear();
    controls_.buttons_.clear();
    fire_.axes_.clear();
    fire_.buttons_.clear();
    return true;
}

void InputSystem::SetScreenSize(Vec2 pixels) {
    if (pixels.x >= 1.0f && pixels.y >= 1.0f && std::isfinite(pixels.x) && std::isfinite(pixels.y))
        screenSize_ = pixels;
}

void InputSystem::Input() {
    // A request to free the pointer beats a request to capture it. Both are cleared afterwards, so
    // capture lasts only as long as it is asked for again before each call.
    captured_ = captureAsked_ && !freeAsked_;
    captureAsked_ = freeAsked_ = false;
    // The frame began one unscaled delta ago; holds are compared with that moment rather than with
    // the present time.
    frame_.frameStart = Time::RealTime() - Time::UnscaledDeltaTime();
    frame_.unscaledDelta = static_cast<float>(Time::UnscaledDeltaTime());
    frame_.previous = frame_.held;
    // A key let go and pressed again since the last frame (quick clicks while frames are slow, or
    // a tap while it was held) queues its press: a frame shows the release, the next the press, so
    // no click is lost in a key that merely seems to stay held.
    for (size_t i = 0; i < kKeyCount; ++i) {
        const bool was = frame_.previous.test(i), tapped = devices_.latched.test(i);
        uint8_t& queued = queuedPresses_[i];
        // Example: a key shown as held is released and pressed again between frames. One press is
        // queued, this frame shows it up, the next shows it down and empties the queue. The cap of
        // 4 keeps a burst of clicks from playing on long afterwards.
        if (tapped && devices_.released.test(i) && (was || queued > 0)) queued = static_cast<uint8_t>(std::min(queued + 1, 4));
        bool show = devices_.held.test(i) || tapped;
        if (queued > 0) {
            show = !was;
            if (show) --queued;
        }
        frame_.held.set(i, show);
    }
    frame_.held |= keyPresses_;
    // A mouse button first seen down while the pointer is free stays marked until it is released,
    // so capturing in mid-press does not pass it to the layers. Timed key holds are added further
    // down, so a hold alone sets no mark.
    for (Key k : kMouseButtons) {
        const size_t i = static_cast<size_t>(k);
        if (!frame_.held.test(i)) swallowed_.reset(i);
        else if (!captured_ && !frame_.previous.test(i)) swallowed_.set(i);
    }
    devices_.latched.reset();
    devices_.released.reset();
    keyPresses_.reset();
    // Erasing returns the next entry, so the iterator advances by hand only when the hold is still
    // running.
    for (auto it = keyHolds_.begin(); it != keyHolds_.end();) {
        if (frame_.frameStart < it->second - 1e-9) {
            frame_.held.set(static_cast<size_t>(it->first));
            ++it;
        } else {
            it = keyHolds_.erase(it);
        }
    }
    // Per stick: each direction past its zone rescaled to the full range (a slight sideways drift
    // of a stick pushed forward stays 0). Triggers have none.
    for (size_t i = 0; i < kPadAxisCount; ++i) {
        const auto a = static_cast<PadAxis>(i);
        const bool left = a == PadAxis::LeftX || a == PadAxis::LeftY;
        const bool right = a == PadAxis::RightX || a == PadAxis::RightY;
        // Triggers pass through with a zone of 0, which still turns NaN into 0 and limits the
        // value to 1.
        frame_.pad[i] = left    ? DeadZone(devices_.pad[i], bindings_.leftDeadZone)
                        : right ? DeadZone(devices_.pad[i], bindings_.rightDeadZone)
                                : DeadZone(devices_.pad[i], 0.0f);
    }
    frame_.mouseDelta = captured_ ? devices_.mouseDelta : Vec2(0.0f);
    frame_.wheel = captured_ ? devices_.wheel : 0.0f;
    // Cleared even when the pointer is free, so movement made then is dropped and does not turn
    // the view in one jump on capture.
    devices_.mouseDelta = Vec2(0.0f);
    devices_.wheel = 0.0f;

    // The layers see the mouse buttons only while the pointer is captured, and not a button that
    // went down while it was free; the canvas reads the pointer from the unfiltered frame.
    layerFrame_ = frame_;
    // The layers' edges must compare with what the layers last saw. With the unfiltered previous
    // state, a mouse button hidden from them would appear to be released.
    layerFrame_.previous = layerHeld_;
    for (Key k : kMouseButtons) {
        const size_t i = static_cast<size_t>(k);
        if (!captured_ || swallowed_.test(i)) layerFrame_.held.reset(i);
    }
    layerHeld_ = layerFrame_.held;
    controls_.Update(bindings_.controls, layerFrame_);
    // Flips the finished value, so sticks, feeds and scripted holds are inverted along with the
    // mouse. Update recomputes the value each time, so the flips do not add up.
    if (invertY_)
        if (auto it = controls_.axes_.find("Mouse Y"); it != controls_.axes_.end()) it->second = -it->second;
    fire_.Update(bindings_.fire, layerFrame_);
    updatedFrame_ = Time::FrameCount();
}

// An empty refusal means the call was accepted; refused calls are returned to the caller but not
// recorded.
std::string InputSystem::Logged(std::string refusal, ScriptedCall call) {
    if (recordCalls_ && refusal.empty()) calls_.push_back(std::move(call));
    return refusal;
}

std::string InputSystem::SetScriptedAxis(std::string_view name, float value, float seconds) {
    // "Fire" stands for the fire layer's "Jump" axis, while plain "Jump" goes to the controls. The
    // record keeps the name as given.
    std::string e = name == "Fire" ? fire_.HoldAxis("Jump", value, seconds) : controls_.HoldAxis(name, value, seconds);
    return Logged(std::move(e), {ScriptedCall::Kind::Axis, std::string(name), value, seconds});
}

std::string InputSystem::HoldPhysical(Key key, float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return "a key hold needs a duration of 0 seconds or more";
    keyHolds_[key] = Time::RealTime() + seconds;
    return "";
}

// A bound button wins over a key of the same name. Otherwise the key itself is pressed for one
// frame, which acts on everything bound to it in both layers.
std::string InputSystem::PressButton(std::string_view name) {
    std::string e;
    if (bindings_.controls.buttons.count(name)) e = controls_.PressButton(name);
    else if (auto k = KeyFromName(name)) keyPresses_.set(static_cast<size_t>(*k));
    else e = controls_.PressButton(name);  // a fed button, or the refusal
    return Logged(std::move(e), {ScriptedCall::Kind::Press, std::string(name)});
}

std::string InputSystem::HoldButton(std::string_view name, float seconds) {
    std::string e;
    if (bindings_.controls.buttons.count(name)) e = controls_.HoldButton(name, seconds);
    else if (auto k = KeyFromName(name)) e = HoldPhysical(*k, seconds);
    else e = controls_.HoldButton(name, seconds);
    return Logged(std::move(e), {ScriptedCall::Kind::HoldButton, std::string(name), 0.0f, seconds});
}

// Looks for the physical key first, the reverse of HoldButton, so the two differ when a button is
// named like a key.
std::string InputSystem::HoldKey(std::string_view name, float seconds) {
    std::string e;
    if (auto k = KeyFromName(name)) e = HoldPhysical(*k, seconds);
    else if (bindings_.controls.buttons.count(name)) e = controls_.HoldButton(name, seconds);
    else e = fmt::format("no key or button named '{}'", name);
    return Logged(std::move(e), {ScriptedCall::Kind::HoldKey, std::string(name), 0.0f, seconds});
}

}  // namespace engine

/*
 * Computes one layer's named axes and buttons from bindings, on-screen feeds and scripted holds or
 * presses. Feeds and scripted requests are stored when they are made, and Update merges them with
 * the physical frame into axes_ and buttons_, which the getters read. Update keeps pointers to its
 * two arguments, so both must outlive later getter calls.
 */
#include "engine/input/InputLayer.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/PhysicalFrame.h"

namespace engine {

namespace {
// A hold set now covers frames that start before now + seconds (the next frame starts now).
bool Active(double until, const PhysicalFrame& f) { return f.frameStart < until - 1e-9; }
}  // namespace

InputLayer::InputLayer(std::string name, bool warnUnknown) : name_(std::move(name)), warnUnknown_(warnUnknown) {}

// warned_ is mutable because the const getters report through here. It stores the name without its
// kind, so a name reported once as an axis is not reported again as a button.
void InputLayer::WarnUnknown(std::string_view kind, std::string_view name) const {
    if (!warnUnknown_ || warned_.count(name)) return;
    warned_.emplace(name);
    Log::Error(fmt::format("input: the {} has no {} named '{}' (see \"input\" in settings.json)", name_, kind, name));
}

// Bindings and feeds are checked besides the computed values, so an axis that is bound but not yet
// updated reads 0 without an error line.
bool InputLayer::HasAxis(std::string_view name) const {
    return axes_.count(name) || (bindings_ && bindings_->axes.count(name)) || fedAxes_.count(name);
}

bool InputLayer::HasButton(std::string_view name) const {
    return buttons_.count(name) || (bindings_ && bindings_->buttons.count(name)) || fedButtons_.count(name) ||
           KeyFromName(name).has_value();
}

float InputLayer::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it != axes_.end()) return it->second;
    if (!HasAxis(name)) WarnUnknown("axis", name);
    return 0.0f;
}

const InputLayer::ButtonState* InputLayer::FindButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

// A button state of the layer hides a physical key of the same name; the key is looked up in the
// frame only when the layer has no such state. GetButtonDown and GetButtonUp use the same order.
bool InputLayer::GetButton(std::string_view name) const {
    if (const ButtonState* b = FindButton(name)) return b->held;
    if (auto k = KeyFromName(name)) return frame_ && frame_->Held(*k);
    WarnUnknown("button or key", name);
    return false;
}
bool InputLayer::GetButtonDown(std::string_view name) const {
    if (const ButtonState* b = FindButton(name)) return b->down;
    if (auto k = KeyFromName(name)) return frame_ && frame_->Down(*k);
    WarnUnknown("button or key", name);
    return false;
}
bool InputLayer::GetButtonUp(std::string_view name) const {
    if (const ButtonState* b = FindButton(name)) return b->up;
    if (auto k = KeyFromName(name)) return frame_ && frame_->Up(*k);
    WarnUnknown("button or key", name);
    return false;
}

void InputLayer::FeedAxis(std::string_view name, float value) {
    // NaN or infinity is stored as 0, since it would otherwise spoil the sum in Update. The range
    // is not limited here; the clamp there does that.
    fedAxes_[std::string(name)] = std::isfinite(value) ? value : 0.0f;
}
void InputLayer::FeedButton(std::string_view name, bool held) { fedButtons_[std::string(name)] = held; }

std::string InputLayer::HoldAxis(std::string_view name, float value, float seconds) {
    if (!(bindings_ && bindings_->axes.count(name)) && !fedAxes_.count(name))
        return fmt::format("the {} has no axis named '{}'", name_, name);
    if (!std::isfinite(value) || !std::isfinite(seconds) || seconds < 0)
        return "an axis hold needs a finite value and a duration of 0 seconds or more";
    // A new hold replaces the earlier one on this axis, even if it ends sooner. With the clock at
    // 10.0 and 0.05 seconds, until is 10.05: frames starting at 10.00, 10.02 and 10.04 are
    // covered, one at 10.06 is not. A hold of 0 seconds covers no frame.
    axisHolds_[std::string(name)] = {value, Time::RealTime() + seconds};
    return "";
}

std::string InputLayer::HoldButton(std::string_view name, float seconds) {
    if (!(bindings_ && bindings_->buttons.count(name)) && !fedButtons_.count(name))
        return fmt::format("the {} has no button named '{}'", name_, name);
    if (!std::isfinite(seconds) || seconds < 0) return "a button hold needs a duration of 0 seconds or more";
    buttonHolds_[std::string(name)] = Time::RealTime() + seconds;
    return "";
}

std::string InputLayer::PressButton(std::string_view name) {
    if (!(bindings_ && bindings_->buttons.count(name)) && !fedButtons_.count(name))
        return fmt::format("the {} has no button named '{}'", name_, name);
    // Presses are a set, so several for one button before the next Update count as one.
    presses_.emplace(name);
    return "";
}

void InputLayer::Update(const LayerBindings& bindings, const PhysicalFrame& f) {
    bindings_ = &bindings;
    frame_ = &f;

    // Buttons: every bound, fed, held or pressed name has a state (its "up" needs the last one).
    for (const auto& [name, keys] : bindings.buttons) buttons_.try_emplace(name);
    for (const auto& [name, held] : fedButtons_) buttons_.try_emplace(name);
    for (const auto& [name, until] : buttonHolds_) buttons_.try_emplace(name);
    for (auto& [name, st] : buttons_) {
        bool held = false;
        if (auto b = bindings.buttons.find(name); b != bindings.buttons.end())
            held = std::any_of(b->second.begin(), b->second.end(), [&](Key k) { return f.Held(k); });
        if (auto fb = fedButtons_.find(name); fb != fedButtons_.end()) held = held || fb->second;
        if (auto h = buttonHolds_.find(name); h != buttonHolds_.end()) held = held || Active(h->second, f);
        const bool pressed = presses_.count(name) > 0;
        // The last frame's state must be read before it is overwritten, because both edges compare
        // against it.
        const bool was = st.held;
        st.held = held || pressed;
        // A scripted press reports down even if the button was already held, so the press is not
        // lost; up stays false in that frame.
        st.down = (st.held && !was) || pressed;
        st.up = !st.held && was;
    }
    // Clearing here limits a press to one frame: the next Update finds the button no longer held,
    // unless another source holds it, and reports up.
    presses_.clear();
    std::erase_if(buttonHolds_, [&](const auto& h) { return !Active(h.second, f); });

    // Axes.
    for (const auto& [name, b] : bindings.axes) axes_.try_emplace(name);
    for (const auto& [name, v] : fedAxes_) axes_.try_emplace(name);
    for (auto& [name, value] : axes_) {
        // Keys, pad levels and feeds go into bounded, mouse movement and pad rates into free. Only
        // bounded is clamped: a key at 1 plus a stick at 0.6 gives 1, and 30 pixels at scale 0.1
        // then add 3, for a value of 4.
        float bounded = 0.0f, free = 0.0f;
        if (auto it = bindings.axes.find(name); it != bindings.axes.end()) {
            const AxisBinding& a = it->second;
            const bool pos = std::any_of(a.positive.begin(), a.positive.end(), [&](Key k) { return f.Held(k); });
            const bool neg = std::any_of(a.negative.begin(), a.negative.end(), [&](Key k) { return f.Held(k); });
            bounded = (pos ? 1.0f : 0.0f) - (neg ? 1.0f : 0.0f);
            switch (a.mouse) {
                case MouseAxis::X: free = f.mouseDelta.x * a.mouseScale; break;
                case MouseAxis::Y: free = f.mouseDelta.y * a.mouseScale; break;
                case MouseAxis::Wheel: free = f.wheel * a.mouseScale; break;
                case MouseAxis::None: break;
            }
            for (const AxisBinding::Pad& p : a.pads) {
                float v = f.pad[static_cast<size_t>(p.axis)];
                // The power is taken of the magnitude and the sign put back, as a negative base
                // with a fractional exponent gives NaN and an even exponent loses the sign. With
                // curve 2, -0.5 becomes -0.25.
                if (a.padCurve != 1.0f) v = std::copysign(std::pow(std::abs(v), a.padCurve), v);
                // At scale 90 and full tilt, a frame of 1/30 second adds 3 and one of 1/144 second
                // adds 0.625; both make 90 per second.
                if (a.padPerSecond)
                    free += v * p.scale * f.unscaledDelta;
                else
                    bounded += v * p.scale;
            }
        }
        if (auto fa = fedAxes_.find(name); fa != fedAxes_.end()) bounded += fa->second;
        value = std::clamp(bounded, -1.0f, 1.0f) + free;
        // Applied last and unclamped, so the hold replaces the whole sum, mouse part included: a
        // hold of 0 silences the axis, and a hold of 5 reads 5.
        if (auto h = axisHolds_.find(name); h != axisHolds_.end() && Active(h->second.until, f)) value = h->second.value;
    }
    std::erase_if(axisHolds_, [&](const auto& h) { return !Active(h.second.until, f); });
}

}  // namespace engine

#pragma once
// One source of virtual axes and buttons, read by name. The runtime has two: the controls
// (keyboard, mouse, gamepad, touch controls) and the separate fire-button source, whose axis is also
// named "Jump". Values change only in frame phase 1, so every reader in a frame sees the same state:
// "down" and "up" hold for exactly the frame in which the button went down or up.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/input/InputBindings.h"

namespace engine {

struct PhysicalFrame;

class InputLayer {
public:
    explicit InputLayer(std::string name, bool warnUnknown = true);

    // Axis value: keys and sticks -1..1, plus mouse movement (unbounded). 0 for unknown names (one
    // error line per name).
    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;      // held
    bool GetButtonDown(std::string_view name) const;  // went down this frame
    bool GetButtonUp(std::string_view name) const;    // went up this frame
    // A button of this layer by that name, else the physical key ("LeftShift", "E", "MouseLeft").
    bool GetKey(std::string_view name) const { return GetButton(name); }
    bool GetKeyDown(std::string_view name) const { return GetButtonDown(name); }
    bool GetKeyUp(std::string_view name) const { return GetButtonUp(name); }
    bool HasAxis(std::string_view name) const;
    bool HasButton(std::string_view name) const;  // a bound button or a physical key name

    // On-screen controls (touch sticks and buttons): added to the bindings' value until fed again.
    void FeedAxis(std::string_view name, float value);
    void FeedButton(std::string_view name, bool held);

    // Scripted: the axis reads `value` instead of its inputs for `seconds` of unscaled time from the
    // next frame on; the button is held for that long, or pressed for exactly one frame. "" or why not.
    std::string HoldAxis(std::string_view name, float value, float seconds);
    std::string HoldButton(std::string_view name, float seconds);
    std::string PressButton(std::string_view name);

    const std::string& Name() const { return name_; }

private:
    friend class InputSystem;
    struct ButtonState {
        bool held = false, down = false, up = false;
    };
    struct Hold {
        float value = 0;
        double until = 0;  // unscaled clock
    };
    void Update(const LayerBindings& bindings, const PhysicalFrame& frame);
    const ButtonState* FindButton(std::string_view name) const;
    void WarnUnknown(std::string_view kind, std::string_view name) const;

    std::string name_;
    bool warnUnknown_;
    const LayerBindings* bindings_ = nullptr;
    const PhysicalFrame* frame_ = nullptr;
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, ButtonState, std::less<>> buttons_;
    std::map<std::string, float, std::less<>> fedAxes_;
    std::map<std::string, bool, std::less<>> fedButtons_;
    std::map<std::string, Hold, std::less<>> axisHolds_;
    std::map<std::string, double, std::less<>> buttonHolds_;
    std::set<std::string, std::less<>> presses_;  // for the next frame
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine

#pragma once
// The input layer of the runtime (frame phase 1, Subsystem::Input): turns the devices' raw state and
// scripted inputs into the virtual axes and buttons of two sources, the controls and the fire
// button. Devices are fed by an adapter (SdlInputAdapter in windowed runs); headless runs have only
// the scripted source. Game code reads it through the static accessors in Input.h.
#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/core/Subsystem.h"
#include "engine/input/DeviceState.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputLayer.h"
#include "engine/input/PhysicalFrame.h"

namespace engine {

struct InputSystemDef {
    bool loadSettings = true;       // read the "input" member of content/settings.json
    Vec2 screenSize{1280.0f, 720.0f};  // window pixels until the window reports its size
};

class InputSystem final : public Subsystem {
public:
    explicit InputSystem(const InputSystemDef& def = {});
    const char* Name() const override { return "input"; }
    void Input() override;

    // The system of the current runtime, or null.
    static InputSystem* Current();

    InputLayer& Controls() { return controls_; }
    InputLayer& Fire() { return fire_; }

    // Bindings: false (one error line, bindings unchanged) when the section is malformed.
    bool LoadSettings();
    bool ApplySettings(const nlohmann::ordered_json& section);
    const InputBindings& Bindings() const { return bindings_; }

    // Raw devices, written by the device adapter between frames.
    DeviceState& Devices() { return devices_; }
    const PhysicalFrame& Physical() const { return frame_; }
    Vec2 ScreenSize() const { return screenSize_; }
    void SetScreenSize(Vec2 pixels);
    // Frame count at the last update: readers that run in phase 1 too can tell a fresh state.
    uint64_t UpdatedFrame() const { return updatedFrame_; }
    // Something drawn over the canvas (an advertisement) takes this frame's pointer: the pointer
    // reads as not pressed for everyone else until the next input update.
    void ClaimPointer() { pointerClaimedFrame_ = updatedFrame_; }
    bool PointerClaimed() const { return pointerClaimedFrame_ == updatedFrame_ && updatedFrame_ != 0; }

    // Scripted inputs (script steps "axis", "press", "key"). Each returns "" or why it was refused.
    // "Fire" names the fire source's "Jump" axis. Times are seconds of unscaled time, from the next
    // frame on. A press lasts exactly one frame.
    std::string SetScriptedAxis(std::string_view name, float value, float seconds);
    // A virtual button of the controls, else a physical key.
    std::string PressButton(std::string_view name);
    std::string HoldButton(std::string_view name, float seconds);
    // A physical key, else a virtual button of the controls.
    std::string HoldKey(std::string_view name, float seconds);

private:
    std::string HoldPhysical(Key key, float seconds);

    InputBindings bindings_;
    InputLayer controls_{"controls"};
    InputLayer fire_{"fire source"};
    DeviceState devices_;
    PhysicalFrame frame_;
    std::map<Key, double> keyHolds_;  // scripted physical keys: unscaled clock until
    std::bitset<kKeyCount> keyPresses_;
    Vec2 screenSize_;
    uint64_t pointerClaimedFrame_ = 0;
    uint64_t updatedFrame_ = 0;
};

}  // namespace engine

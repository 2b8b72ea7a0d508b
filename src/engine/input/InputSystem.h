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
#include <utility>
#include <vector>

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
    // A full-screen advertisement takes every input of this frame: the game's axes, buttons and keys
    // read as neutral, so nothing behind it (a pause panel, the gun) reacts.
    void ClaimAllInput() {
        ClaimPointer();
        inputClaimedFrame_ = updatedFrame_;
    }
    bool InputClaimed() const { return inputClaimedFrame_ == updatedFrame_ && updatedFrame_ != 0; }

    // Pointer capture (mouse look). Game code asks for it in every frame it wants it; the canvas asks
    // for a free pointer in every frame it shows a button the pointer must reach. Both are settled at
    // the start of the next frame's input phase: captured = asked for and no free pointer asked for.
    //   captured: mouse motion, wheel and buttons drive the controls and the fire source; the canvas
    //             takes no pointer presses (the window hides the pointer and holds it in place);
    //   free:     the mouse reaches only the pointer (the canvas). A mouse button that went down while
    //             free stays out of the controls until it is released, so the click that closes a
    //             panel never fires the gun once play resumes.
    // Headless runs settle it the same way, so scripts see what a player would.
    void RequestPointerCapture() { captureAsked_ = true; }
    void RequestFreePointer() { freeAsked_ = true; }
    bool PointerCaptured() const { return captured_; }
    // A finger has touched the screen in this run (touch controls show; key hints hide).
    bool TouchSeen() const { return devices_.touchSeen; }
    void SetTouchSeen(bool seen) { devices_.touchSeen = seen; }

    // Hold or toggle, per virtual button (settings: "toggle"). The game reads the mode and acts on
    // presses (toggle) or on press and release (hold); the layer reports the button as usual.
    bool IsToggle(std::string_view button) const { return bindings_.toggles.count(button) > 0; }
    void SetToggle(std::string_view button, bool toggle);
    // Stick dead zones, 0..1 of the reach (values outside are clamped).
    void SetDeadZones(float left, float right);
    // Looking up and down the other way: "Mouse Y" reads negated (mouse and stick alike).
    void SetInvertY(bool invert) { invertY_ = invert; }
    bool InvertY() const { return invertY_; }

    // Scripted inputs (script steps "axis", "press", "key"). Each returns "" or why it was refused.
    // "Fire" names the fire source's "Jump" axis. Times are seconds of unscaled time, from the next
    // frame on. A press lasts exactly one frame.
    std::string SetScriptedAxis(std::string_view name, float value, float seconds);
    // A virtual button of the controls, else a physical key.
    std::string PressButton(std::string_view name);
    std::string HoldButton(std::string_view name, float seconds);
    // A physical key, else a virtual button of the controls.
    std::string HoldKey(std::string_view name, float seconds);

    // What scripts asked of the input since the last take, in order, while recording is on (a
    // recorded run replays them at the same frames).
    struct ScriptedCall {
        enum class Kind { Axis, Press, HoldButton, HoldKey } kind;
        std::string name;
        float value = 0;
        float seconds = 0;
    };
    void RecordScriptedCalls(bool on) { recordCalls_ = on; }
    std::vector<ScriptedCall> TakeScriptedCalls() { return std::exchange(calls_, {}); }

private:
    std::string HoldPhysical(Key key, float seconds);
    std::string Logged(std::string refusal, ScriptedCall call);

    InputBindings bindings_;
    InputLayer controls_{"controls"};
    InputLayer fire_{"fire source"};
    DeviceState devices_;
    PhysicalFrame frame_;       // every physical input (the canvas reads the pointer from it)
    PhysicalFrame layerFrame_;  // what the layers see: mouse buttons only while captured
    std::bitset<kKeyCount> layerHeld_;
    std::map<Key, double> keyHolds_;  // scripted physical keys: unscaled clock until
    std::bitset<kKeyCount> keyPresses_;
    std::bitset<kKeyCount> swallowed_;  // mouse buttons pressed while the pointer was free
    std::array<uint8_t, kKeyCount> queuedPresses_{};  // quick clicks still to show, one per two frames
    bool captureAsked_ = false, freeAsked_ = false, captured_ = false;
    bool invertY_ = false;
    Vec2 screenSize_;
    uint64_t pointerClaimedFrame_ = 0;
    uint64_t inputClaimedFrame_ = 0;
    uint64_t updatedFrame_ = 0;
    bool recordCalls_ = false;
    std::vector<ScriptedCall> calls_;
};

}  // namespace engine

/*
 * Translates SDL events into writes on the DeviceState of the current InputSystem. HandleEvent
 * dispatches on the event type; keys, mouse buttons and pad buttons first pass through a From...
 * lookup and then through SetKey, which drops what has no engine key. Keys, pointer and pad axes
 * hold the latest value, while mouse motion and wheel steps are added up, since several events can
 * arrive between two frames. The adapter itself remembers just the open controllers and the finger
 * that acts as the mouse, both in Pads.
 */
#include "engine/input/SdlInputAdapter.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/input/InputSystem.h"

namespace engine {

// State that must outlast a single event, kept here so the header needs no SDL types.
struct SdlInputAdapter::Pads {
    // One entry per successful open, so a pad opened twice is listed twice. SDL counts the opens
    // of a controller, and closing each entry once balances them.
    std::vector<SDL_GameController*> open;
    // The first finger down acts as the pointer, so a tap clicks what a mouse click would.
    bool fingerDown = false;
    // Meaningful while fingerDown is true; the id of a lifted finger stays here but is not
    // compared.
    SDL_FingerID finger = 0;
    void Close(SDL_JoystickID id) {
        // The predicate runs once per entry, so closing inside it happens once per open.
        std::erase_if(open, [id](SDL_GameController* c) {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != id) return false;
            SDL_GameControllerClose(c);
            return true;
        });
    }
};

namespace {
// The range tests rely on Key listing A to Z, Num1 to Num9 and F1 to F12 in unbroken runs in SDL's
// order: SDL_SCANCODE_C is two past A and gives Key::A + 2. Reordering Key would silently remap
// these keys.
Key FromScancode(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        // SDL places 0 after 9, outside the run from 1 to 9 tested above, so it needs its own
        // case.
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Return;
        // The keypad's Enter shares a key with the main one, so bindings cannot tell them apart.
        case SDL_SCANCODE_KP_ENTER: return Key::Return;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_INSERT: return Key::Insert;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
        case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
        case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return Key::Apostrophe;
        case SDL_SCANCODE_GRAVE: return Key::Grave;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        default: return Key::None;
    }
}

// The triggers are absent because SDL reports them as axes; HandleEvent turns those into keys.
Key FromPadButton(uint8_t b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: return Key::GamepadA;
        case SDL_CONTROLLER_BUTTON_B: return Key::GamepadB;
        case SDL_CONTROLLER_BUTTON_X: return Key::GamepadX;
        case SDL_CONTROLLER_BUTTON_Y: return Key::GamepadY;
        case SDL_CONTROLLER_BUTTON_BACK: return Key::GamepadBack;
        case SDL_CONTROLLER_BUTTON_GUIDE: return Key::GamepadGuide;
        case SDL_CONTROLLER_BUTTON_START: return Key::GamepadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return Key::GamepadLeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return Key::GamepadRightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::GamepadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::GamepadRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::GamepadDPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::GamepadDPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::GamepadDPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::GamepadDPadRight;
        default: return Key::None;
    }
}

// Side buttons give None, yet their press still updates the pointer position in HandleEvent.
Key FromMouseButton(uint8_t b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return Key::MouseLeft;
        case SDL_BUTTON_RIGHT: return Key::MouseRight;
        case SDL_BUTTON_MIDDLE: return Key::MouseMiddle;
        default: return Key::None;
    }
}

void SetKey(DeviceState& d, Key k, bool down) {
    if (k != Key::None) d.SetKey(k, down);
}
}  // namespace

// pads_ is created even when the controller subsystem is off, because the finger state lives there
// too and the destructor walks its list.
SdlInputAdapter::SdlInputAdapter() : pads_(std::make_unique<Pads>()) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    // Joysticks without a controller mapping are skipped, and a failed open puts no null in the
    // list.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* c = SDL_GameControllerOpen(i)) pads_->open.push_back(c);
}

// Has to run before SDL shuts down, since the handles belong to SDL. Defined in this file because
// the unique_ptr needs the complete Pads to destroy it.
SdlInputAdapter::~SdlInputAdapter() {
    for (SDL_GameController* c : pads_->open) SDL_GameControllerClose(c);
}

void SdlInputAdapter::HandleEvent(const SDL_Event& e) {
    // Looked up per event instead of stored, so events go to whichever system is current.
    InputSystem* input = InputSystem::Current();
    if (!input) return;
    DeviceState& d = input->Devices();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            SetKey(d, FromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as touch events
            // Taking the position from the click itself puts the press in the right place even if
            // no motion event came before it.
            d.pointer = Vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            SetKey(d, FromMouseButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            d.pointer = Vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            // Relative motion is summed apart from the position, as it keeps coming while a
            // captured pointer is held in place.
            d.mouseDelta += Vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // While a finger is tracked, just its own events count; otherwise a new touch has to
            // start. If a second finger stays down after the first lifts, its motion and release
            // are ignored, and the next finger down takes over.
            const bool primary = pads_->fingerDown ? e.tfinger.fingerId == pads_->finger : e.type == SDL_FINGERDOWN;
            d.touchSeen = true;
            if (!primary) break;
            const Vec2 screen = input->ScreenSize();
            // SDL gives finger positions as fractions of the window: x 0.5 on a screen 1280 wide
            // is 640.
            d.pointer = Vec2(e.tfinger.x * screen.x, e.tfinger.y * screen.y);
            if (e.type == SDL_FINGERDOWN) {
                pads_->fingerDown = true;
                pads_->finger = e.tfinger.fingerId;
                SetKey(d, Key::MouseLeft, true);
            } else if (e.type == SDL_FINGERUP) {
                pads_->fingerDown = false;
                SetKey(d, Key::MouseLeft, false);
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            // A flipped wheel (natural scrolling) reports the opposite sign; negating it gives one
            // direction for both settings.
            d.wheel += static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            break;
        // Here "which" is a device index, as SDL_GameControllerOpen expects; in the removal event
        // below it is an instance id, as Pads::Close expects.
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) pads_->open.push_back(c);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            pads_->Close(e.cdevice.which);
            d.ReleaseAll();  // whatever that pad held must not stay down
            break;
        // The event's pad id is not looked at for buttons or axes, so all open pads drive the same
        // keys and axes.
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            SetKey(d, FromPadButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // The raw range is -32768 to 32767, so a full negative push gives about -1.00003
            // before the clamp. No dead zone is applied at this point.
            const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: d.pad[static_cast<size_t>(PadAxis::LeftX)] = v; break;
                case SDL_CONTROLLER_AXIS_LEFTY: d.pad[static_cast<size_t>(PadAxis::LeftY)] = v; break;
                case SDL_CONTROLLER_AXIS_RIGHTX: d.pad[static_cast<size_t>(PadAxis::RightX)] = v; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: d.pad[static_cast<size_t>(PadAxis::RightY)] = v; break;
                // A trigger feeds both an axis and a key. The key is down above half travel: 16384
                // gives 0.50002 and presses it, 16383 gives 0.49998 and releases it.
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    d.pad[static_cast<size_t>(PadAxis::LeftTrigger)] = std::max(0.0f, v);
                    d.SetKey(Key::GamepadLeftTrigger, v > 0.5f);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    d.pad[static_cast<size_t>(PadAxis::RightTrigger)] = std::max(0.0f, v);
                    d.SetKey(Key::GamepadRightTrigger, v > 0.5f);
                    break;
                default: break;
            }
            break;
        }
        // The size is what finger positions are scaled by. After focus loss, key releases may go
        // to another window, so held keys are let go at once.
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                input->SetScreenSize(Vec2(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)));
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                d.ReleaseAll();
            break;
        default:
            break;
    }
}

}  // namespace engine

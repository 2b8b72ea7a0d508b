#pragma once
// Feeds SDL's keyboard, mouse, gamepad and window events into the runtime's InputSystem. The window
// layer owns one, after SDL_Init with SDL_INIT_GAMECONTROLLER, and passes it every event. Keys are
// read by position (scancodes), so the letters name the keys of a US layout.
#include <memory>

union SDL_Event;

namespace engine {

class SdlInputAdapter {
public:
    SdlInputAdapter();  // opens the game controllers already plugged in
    ~SdlInputAdapter();  // closes them
    SdlInputAdapter(const SdlInputAdapter&) = delete;
    SdlInputAdapter& operator=(const SdlInputAdapter&) = delete;

    // Any event; those that are not input are ignored. Without an InputSystem it does nothing.
    void HandleEvent(const SDL_Event& event);

private:
    struct Pads;
    std::unique_ptr<Pads> pads_;
};

}  // namespace engine

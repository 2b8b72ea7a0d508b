// The real device adapter, fed synthetic SDL events (no window or device needed).
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputAdapter.h"

using namespace engine;

namespace {
// Only the type and scancode are set. The value initialisation leaves the rest zero, including the
// repeat flag, so a key-down built here reads as a fresh press and not as auto-repeat.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    return e;
}
}  // namespace

TEST(SdlInputAdapter, EventsBecomeVirtualAxesButtonsAndPointer) {
    Runtime runtime;
    // Settings loading is switched off, so the expected axis values below do not depend on stored
    // settings.
    InputSystem* input = runtime.AddSubsystem(std::make_unique<InputSystem>(InputSystemDef{.loadSettings = false}));
    SdlInputAdapter adapter;

    adapter.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_D));
    adapter.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 400;
    motion.motion.y = 300;
    motion.motion.xrel = 10;
    motion.motion.yrel = 0;
    adapter.HandleEvent(motion);
    adapter.HandleEvent(motion);  // deltas add up until the frame reads them
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERAXISMOTION;
    pad.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // 32767 is the top of SDL's signed 16-bit axis range, a fully pulled trigger, which is why the
    // axis check below expects exactly 1.
    pad.caxis.value = 32767;
    adapter.HandleEvent(pad);
    input->RequestPointerCapture();  // mouse look: the mouse drives the look axes
    runtime.Frame(1.0f / 60);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    // Two events of 10 pixels make 20, and the axis reads 2.0, so one pixel counts as 0.1 here.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.0f);
    // The position is absolute, so sending the same motion twice adds up the deltas but leaves the
    // pointer at 400, 300.
    EXPECT_EQ(Input::PointerPosition(), Vec2(400, 300));
    EXPECT_EQ(Input::Fire().GetAxis("Jump"), 1.0f) << "the right trigger fires";

    // Only D is released. Space and the trigger stay down on purpose, so that the focus loss
    // further on has something to let go of.
    adapter.HandleEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_D));
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 20;
    click.button.y = 30;
    // No motion event comes with the click. The pointer must move to 20, 30 from the button
    // event's own coordinates.
    adapter.HandleEvent(click);
    runtime.Frame(1.0f / 60);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_EQ(Input::PointerPosition(), Vec2(20, 30));

    // Losing focus lets go of everything; a resize reaches the screen size.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // No key-up, button-up or axis event is sent for Space, the left button or the trigger, so the
    // releases checked below can only come from the focus loss.
    adapter.HandleEvent(focus);
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 1920;
    resize.window.data2 = 1080;
    adapter.HandleEvent(resize);
    runtime.Frame(1.0f / 60);
    EXPECT_FALSE(Input::GetButton("Jump"));
    // The forced release still shows up as a pointer-up edge, so code waiting for the end of a
    // press is not left hanging.
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_EQ(Input::Fire().GetAxis("Jump"), 0.0f);
    EXPECT_EQ(input->ScreenSize(), Vec2(1920, 1080));
}

TEST(SdlInputAdapter, TheFirstFingerIsThePointerAndOtherFingersDoNotMoveIt) {
    Runtime runtime;
    InputSystem* input = runtime.AddSubsystem(std::make_unique<InputSystem>(InputSystemDef{.loadSettings = false}));
    // SDL gives finger positions as fractions of the window, so the size must be known first: 0.25
    // of 1000 and 0.5 of 500 both give 250.
    input->SetScreenSize(Vec2(1000.0f, 500.0f));
    SdlInputAdapter adapter;
    auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    };
    adapter.HandleEvent(finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    adapter.HandleEvent(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger: ignored
    runtime.Frame(1.0f / 60);
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, 250.0f);
    EXPECT_FLOAT_EQ(Input::PointerPosition().y, 250.0f);
    // Lifting the second finger must not end the press, because finger 7 still holds the pointer.
    adapter.HandleEvent(finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    runtime.Frame(1.0f / 60);
    EXPECT_TRUE(Input::PointerHeld());
    adapter.HandleEvent(finger(SDL_FINGERUP, 7, 0.3f, 0.5f));
    runtime.Frame(1.0f / 60);
    EXPECT_TRUE(Input::PointerUp());
    // The lift carries a position of its own: 0.3 of 1000 moves the pointer to 300 in the same
    // frame that reports the release.
    EXPECT_FLOAT_EQ(Input::PointerPosition().x, 300.0f);
}

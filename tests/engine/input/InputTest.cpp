/*
 * Checks input from its raw sources, scripted presses and device state, to the axes and buttons
 * the game reads. A test queues a scripted action or writes to DeviceState, runs a frame so the
 * InputSystem takes it in, and then asks the static Input functions. Values are thus expected
 * after a frame, not right after the call that caused them. Mouse input reaches the controls only
 * while the pointer is captured, which the fixture requests frame by frame. The remaining tests
 * cover settings, bad names and a runtime with no input system.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

using namespace engine;
using Json = nlohmann::ordered_json;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

class InputTest : public ::testing::Test {
protected:
    // Settings are not loaded here, so these tests rest on the built-in bindings and not on the
    // content file. The runtime owns the system; input only points to it.
    InputTest() { input = runtime.AddSubsystem(std::make_unique<InputSystem>(InputSystemDef{.loadSettings = false})); }
    // The time scale is static and outlives the fixture, so a test that set it to zero must not
    // slow the next one.
    ~InputTest() override { Time::SetTimeScale(1.0f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(kFrame);
    }
    // Frames in which the game asks for mouse look (as the player's look does while playing).
    void CapturedFrames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            // Asked again before each frame, as play does, instead of once for the whole run.
            input->RequestPointerCapture();
            runtime.Frame(dt);
        }
    }
    Runtime runtime;
    InputSystem* input;
};
}  // namespace

TEST_F(InputTest, AScriptedKeyMovesTheAxisItsBindingNames) {
    const struct {
        std::vector<const char*> keys;
        const char* axis;
        float want;
    } cases[] = {
        {{"D"}, "Horizontal", 1.0f},  {{"Right"}, "Horizontal", 1.0f}, {{"A"}, "Horizontal", -1.0f},
        {{"W"}, "Vertical", 1.0f},    {{"S", "Down"}, "Vertical", -1.0f},
        {{"D", "A"}, "Horizontal", 0.0f},  // opposite keys cancel
        {{"D", "Right"}, "Horizontal", 1.0f},  // two keys of one side do not add up
        {{"W"}, "Horizontal", 0.0f},
    };
    for (const auto& c : cases) {
        // The scripting calls answer with an error text, so an empty string means the key was
        // accepted.
        for (const char* k : c.keys) ASSERT_EQ(Input::HoldKey(k, 0.1f), "");
        Frames(1);
        EXPECT_FLOAT_EQ(Input::GetAxis(c.axis), c.want) << c.keys[0] << " -> " << c.axis;
        // A hold of 0.1 s is six frames at 1/60 s. Ten more frames clear it before the next case,
        // which shares the same system.
        Frames(10);  // let the holds run out
        EXPECT_FLOAT_EQ(Input::GetAxis(c.axis), 0.0f);
    }
}

TEST_F(InputTest, RebindingInSettingsMovesTheAxisToOtherKeys) {
    const Json section = Json::parse(R"({"axes": {"Horizontal": {"positive": ["L"], "negative": ["J"]}},
                                         "buttons": {"Jump": ["K"]}})");
    ASSERT_TRUE(input->ApplySettings(section));
    Input::HoldKey("L", 0.1f);
    Input::HoldKey("D", 0.1f);
    Input::HoldKey("K", 0.1f);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "D is no longer bound, L is";
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_TRUE(Input::Controls().HasAxis("Vertical")) << "entries not named keep their defaults";
}

TEST_F(InputTest, APressLastsExactlyOneFrameAndAHoldGoesDownOnce) {
    // Queued, not applied: the button state is still the old one until a frame has run.
    ASSERT_EQ(Input::PressButton("Jump"), "");
    EXPECT_FALSE(Input::GetButtonDown("Jump")) << "takes effect in the next frame";
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonUp("Jump"));
    Frames(1);
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    Frames(1);
    EXPECT_FALSE(Input::GetButtonUp("Jump"));

    // The aim button held for 0.1 s: down in the first frame only, held for six frames.
    ASSERT_EQ(Input::HoldButton("Fire1", 0.1f), "");
    // 0.1 s at 1/60 s is six held frames, then one frame with the release. The remaining three of
    // the ten would show a repeated press or release.
    int downs = 0, held = 0, ups = 0;
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        downs += Input::GetButtonDown("Fire1");
        held += Input::GetButton("Fire1");
        ups += Input::GetButtonUp("Fire1");
    }
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(held, 6);
    EXPECT_EQ(ups, 1);

    // A physical key pressed once drives every button bound to it.
    ASSERT_EQ(Input::PressButton("Space"), "");
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetKeyDown("Space"));
}

TEST_F(InputTest, AxisHoldsExpireInUnscaledTimeAlsoAtTimeScaleZero) {
    // With time stopped, a hold measured in scaled time would never run out.
    Time::SetTimeScale(0.0f);
    ASSERT_EQ(Input::SetScriptedAxis("Vertical", 0.5f, 0.5f), "");
    ASSERT_EQ(Input::HoldKey("LeftShift", 0.25f), "");
    int frames = 0, runFrames = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        if (Input::GetAxis("Vertical") == 0.5f) ++frames;
        if (Input::GetKey("LeftShift")) ++runFrames;
    }
    // 0.5 s is 30 frames and 0.25 s is 15. Running 60 frames leaves room to see that both really
    // end.
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(runFrames, 15);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(InputTest, AScriptedAxisOverridesWhatTheDevicesSay) {
    // Held throughout, so the axis reads -1 as soon as the scripted value lets go.
    input->Devices().SetKey(Key::A, true);
    Input::SetScriptedAxis("Horizontal", 0.25f, 0.05f);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.25f);
    // The override lasts 0.05 s, which is three frames. One has passed, so the fourth frame in
    // total is the first without it.
    Frames(3);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
}

TEST_F(InputTest, TheFireSourceIsSeparateFromTheJumpButton) {
    // The scripted name "Fire" leads to the fire source, whose axis is called "Jump" like the
    // button of the normal controls. The two share a name but no state.
    ASSERT_EQ(Input::SetScriptedAxis("Fire", 1.0f, 0.1f), "");
    Frames(1);
    EXPECT_GT(Input::Fire().GetAxis("Jump"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Jump")) << "firing does not jump";
    Frames(10);
    EXPECT_EQ(Input::Fire().GetAxis("Jump"), 0.0f);

    Input::PressButton("Jump");
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_EQ(Input::Fire().GetAxis("Jump"), 0.0f) << "jumping does not fire";

    // On a desktop the left mouse button is the fire button (while the pointer is captured).
    input->Devices().SetKey(Key::MouseLeft, true);
    CapturedFrames(1);
    EXPECT_EQ(Input::Fire().GetAxis("Jump"), 1.0f);
    EXPECT_TRUE(Input::PointerDown());
    input->Devices().SetKey(Key::MouseLeft, false);
    CapturedFrames(1);
    EXPECT_EQ(Input::Fire().GetAxis("Jump"), 0.0f);
    EXPECT_TRUE(Input::PointerUp());

    // An on-screen fire control feeds the source until it says otherwise.
    input->Fire().FeedAxis("Jump", 1.0f);
    // Fed once and still there after two frames: unlike a scripted axis, a fed value has no time
    // limit and stays until it is fed again.
    Frames(2);
    EXPECT_EQ(Input::Fire().GetAxis("Jump"), 1.0f);
    input->Fire().FeedAxis("Jump", 0.0f);
    Frames(1);
    EXPECT_EQ(Input::Fire().GetAxis("Jump"), 0.0f);
}

TEST_F(InputTest, DevicesDriveTheLookAxesSticksAndTheRunKey) {
    DeviceState& d = input->Devices();
    // Look axes are a tenth of the mouse movement, so 30 gives 3. Vertical movement is positive
    // downwards and gets its sign turned, so -20 gives 2.
    d.mouseDelta = {30.0f, -20.0f};  // right and up
    CapturedFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 2.0f) << "moving the mouse up looks up";
    // The test does not clear mouseDelta itself; the frame before has used the movement up.
    CapturedFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "movement is per frame";
    Input::SetInvertY(true);
    d.mouseDelta = {0.0f, -20.0f};
    CapturedFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f) << "inverted: moving the mouse up looks down";
    // The setting lasts until it is changed, so it is switched back before the rest of the test.
    Input::SetInvertY(false);

    d.pad[static_cast<size_t>(PadAxis::LeftY)] = -1.0f;  // stick pushed forward
    d.pad[static_cast<size_t>(PadAxis::LeftX)] = 0.1f;   // inside the dead zone
    // Plain frames will do here, because the movement stick does not depend on pointer capture.
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    // With a dead zone of 0.2, a tilt of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. Together with 1 from
    // the D key that would be 1.5, which is limited to 1.
    d.pad[static_cast<size_t>(PadAxis::LeftX)] = 0.6f;  // half way past the dead zone
    d.SetKey(Key::D, true);                             // key and stick together stay within 1
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    d.SetKey(Key::D, false);
    Frames(1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-6f);

    d.SetKey(Key::GamepadLeftStick, true);
    Frames(1);
    EXPECT_TRUE(Input::GetKey("LeftShift")) << "the run key's binding includes the stick click";
    EXPECT_FALSE(Input::GetKey("RightShift"));
}

TEST_F(InputTest, AFreePointerKeepsTheMouseOutOfTheControlsUntilItsButtonIsReleased) {
    DeviceState& d = input->Devices();
    // A panel is up: nobody asks for capture. Moving and clicking reach only the pointer.
    d.mouseDelta = {30.0f, 0.0f};
    // Both buttons go down while the pointer is free: the left one is bound to fire and the right
    // one to Fire1.
    d.SetKey(Key::MouseLeft, true);
    d.SetKey(Key::MouseRight, true);
    Frames(1);
    EXPECT_FALSE(input->PointerCaptured());
    EXPECT_TRUE(Input::PointerDown()) << "the canvas sees the press";
    EXPECT_EQ(Input::Fire().GetAxis("Jump"), 0.0f) << "the gun does not";
    EXPECT_FALSE(Input::GetButton("Fire1"));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "a free pointer does not turn the view";

    // The click closed the panel: play asks for capture while the button is still down.
    CapturedFrames(3);
    EXPECT_TRUE(input->PointerCaptured());
    EXPECT_EQ(Input::Fire().GetAxis("Jump"), 0.0f) << "the button that went down on the panel never fires";
    EXPECT_FALSE(Input::GetButton("Fire1"));
    d.SetKey(Key::MouseLeft, false);
    d.SetKey(Key::MouseRight, false);
    // This frame takes in the release. Without it the next press would not count as a fresh one.
    CapturedFrames(1);
    EXPECT_FALSE(Input::GetButtonUp("Fire1")) << "nor does its release count";
    d.SetKey(Key::MouseLeft, true);
    CapturedFrames(1);
    EXPECT_EQ(Input::Fire().GetAxis("Jump"), 1.0f) << "a fresh press in play fires";
    d.SetKey(Key::MouseLeft, false);

    // A canvas asking for a free pointer wins over the request to capture.
    input->RequestFreePointer();
    // The capture request comes after the free one and before the same frame, so the free pointer
    // wins by rank and not by being last.
    CapturedFrames(1);
    EXPECT_FALSE(input->PointerCaptured());
}

TEST_F(InputTest, StickLookTurnsPerSecondWithACurveAndEachStickHasItsDeadZone) {
    DeviceState& d = input->Devices();
    d.pad[static_cast<size_t>(PadAxis::RightX)] = 1.0f;
    // Full tilt: 90 axis units per second, whatever the frame rate.
    for (float dt : {1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f}) {
        float total = 0.0f;
        // Rounded to whole frames: 15, 30 and 72 for the three rates. Each makes half a second,
        // and so 45 units at 90 per second.
        const int frames = static_cast<int>(std::round(0.5f / dt));
        for (int i = 0; i < frames; ++i) {
            // The step length is passed on as well, because the turn in one frame is the rate
            // times that frame's time.
            CapturedFrames(1, dt);
            total += Input::GetAxis("Mouse X");
        }
        EXPECT_NEAR(total, 45.0f, 1.0f) << "half a second at " << 1.0f / dt << " frames per second";
    }
    // The response curve (exponent 2) gives fine aim near the centre: half way past the dead zone
    // turns at a quarter of the full rate.
    ASSERT_TRUE(input->ApplySettings(Json::parse(R"({"rightStickDeadZone": 0.2, "leftStickDeadZone": 0.5})")));
    // Half way past the new dead zone: (0.6 - 0.2) / 0.8 = 0.5, which squared is 0.25. Over a
    // frame of 0.1 s that makes 90 * 0.25 * 0.1 = 2.25 units.
    d.pad[static_cast<size_t>(PadAxis::RightX)] = 0.6f;
    CapturedFrames(1, 0.1f);
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 90.0f * 0.25f * 0.1f, 1e-3f);
    // Per stick: the same tilt on the left stick lies inside its larger dead zone.
    d.pad[static_cast<size_t>(PadAxis::LeftX)] = 0.45f;
    // With the right stick's dead zone of 0.2 this tilt would read (0.45 - 0.2) / 0.8, about 0.31,
    // so a zero proves that the left stick uses its own 0.5.
    CapturedFrames(1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    // Refused in turn: a dead zone above 1, a toggle given as a plain string where a list is
    // needed, and a curve exponent of 0.5.
    const Json bad[] = {Json::parse(R"({"rightStickDeadZone": 1.5})"), Json::parse(R"({"toggle": "Crouch"})"),
                        Json::parse(R"({"axes": {"Mouse X": {"gamepadCurve": 0.5}}})")};
    for (const Json& b : bad) EXPECT_FALSE(input->ApplySettings(b)) << b.dump();
}

TEST_F(InputTest, HoldOrToggleIsAModePerButton) {
    EXPECT_TRUE(Input::IsToggle("Crouch")) << "by default crouch and aim toggle";
    EXPECT_TRUE(Input::IsToggle("Fire1"));
    EXPECT_FALSE(Input::IsToggle("Jump"));
    // Toggle: every press flips, a release does nothing.
    Input::HoldButton("Crouch", 0.05f);
    Frames(1);
    // The second argument is the current state of the thing being switched. The caller keeps that
    // state; the input side only says whether to flip it.
    EXPECT_TRUE(Input::FlipRequested("Crouch", false));
    Frames(5);
    EXPECT_FALSE(Input::FlipRequested("Crouch", true));
    // Hold: a press flips an off state, a release flips it back.
    input->SetToggle("Crouch", false);
    EXPECT_FALSE(Input::IsToggle("Crouch"));
    Input::HoldButton("Crouch", 0.05f);
    Frames(1);
    // The same press is asked about twice. In hold mode it turns an off state on but leaves an on
    // state alone, so something already on is not switched off by it.
    EXPECT_TRUE(Input::FlipRequested("Crouch", false));
    EXPECT_FALSE(Input::FlipRequested("Crouch", true));
    // The 0.05 s hold ends after about three frames. The loop asks after each one, because the
    // release shows in a single frame and would be missed by a later look.
    bool released = false;
    for (int i = 0; i < 6 && !released; ++i) {
        Frames(1);
        released = Input::FlipRequested("Crouch", true);
    }
    EXPECT_TRUE(released);
    ASSERT_TRUE(input->ApplySettings(Json::parse(R"({"toggle": ["Fire1"]})")));
    EXPECT_FALSE(Input::IsToggle("Crouch")) << "settings name the toggling buttons";
}

TEST_F(InputTest, UnknownNamesReadNeutralWithOneErrorLineEach) {
    CaptureSink log;
    Frames(1);
    EXPECT_EQ(Input::GetAxis("Horizontl"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Horizontl"), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown("Jmp"));
    EXPECT_FALSE(Input::GetButton("Jmp"));
    // One line for each wrong name, not for each read: "Horizontl" was read twice, and "Jmp"
    // through two different functions.
    EXPECT_EQ(log.CountSeverity(Severity::Error), 2u);
    EXPECT_FALSE(Input::GetKey("E")) << "a physical key name is always known";
    EXPECT_EQ(log.CountSeverity(Severity::Error), 2u);

    // The calls run while this array is being built. They cover an unknown axis, a value that is
    // not a number, a negative time, an unknown key, an unknown button and an endless hold.
    const struct {
        std::string refusal;
    } refusals[] = {{Input::SetScriptedAxis("Sideways", 1.0f, 1.0f)}, {Input::SetScriptedAxis("Vertical", NAN, 1.0f)},
                    {Input::SetScriptedAxis("Vertical", 1.0f, -1.0f)}, {Input::HoldKey("Hyper", 1.0f)},
                    {Input::PressButton("Teleport")},                  {Input::HoldButton("Jump", INFINITY)}};
    for (const auto& r : refusals) EXPECT_FALSE(r.refusal.empty());
    EXPECT_EQ(log.CountSeverity(Severity::Error), 2u) << "refusals are answers, not log lines";
}

TEST_F(InputTest, AMalformedSectionChangesNothingAndLogsOneLine) {
    // Moves Jump to K first, so that a bad section which resets or partly changes the bindings
    // would show up below.
    ASSERT_TRUE(input->ApplySettings(Json::parse(R"({"buttons": {"Jump": ["K"]}})")));
    // Each entry has one mistake in its shape, a name or a value. The one that binds Jump to Space
    // is valid up to its fire part, so it proves that nothing is applied until the whole section
    // has been checked.
    const char* bad[] = {
        R"([1, 2])",
        R"({"axes": {"Horizontal": {"positive": ["Dee"]}}})",
        R"({"axes": {"Horizontal": {"positive": "D"}}})",
        R"({"axes": {"Horizontal": {"postive": ["D"]}}})",
        R"({"axes": {"Horizontal": {"gamepad": "LeftZ"}}})",
        R"({"axes": {"Horizontal": {"mouse": "Z"}}})",
        R"({"axes": {"Horizontal": {"mouseScale": "fast"}}})",
        R"({"buttons": {"Jump": [3]}})",
        R"({"buttons": {"Jump": ["Space"]}, "fire": {"axes": {"Jump": {"positive": ["Trigger"]}}}})",
        R"({"deadZone": 2})",
        R"({"button": {}})",
    };
    for (const char* text : bad) {
        // A new sink for each text, so the count starts from zero and a second line for the same
        // mistake is noticed.
        CaptureSink log;
        EXPECT_FALSE(input->ApplySettings(Json::parse(text))) << text;
        EXPECT_EQ(log.CountSeverity(Severity::Error), 1u) << text;
        ASSERT_EQ(input->Bindings().controls.buttons.at("Jump"), std::vector<Key>{Key::K}) << text;
    }
    // The bindings still work after all that.
    Input::HoldKey("D", 0.05f);
    Input::HoldKey("K", 0.05f);
    Frames(1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
}

TEST(InputSettings, TheContentFileParsesAndBindsEveryNamedControl) {
    Runtime runtime;
    // Must exist before the system is added, or errors from loading the settings would go unseen.
    CaptureSink log;
    // Built with the default definition, unlike the fixture's, so the settings file is read here.
    InputSystem* input = runtime.AddSubsystem(std::make_unique<InputSystem>());
    EXPECT_EQ(log.CountSeverity(Severity::Error), 0u);
    // These are the names the bindings must offer. If one were missing from them, reading it would
    // give a neutral value and an error line.
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
        EXPECT_TRUE(input->Bindings().controls.axes.count(axis)) << axis;
    for (const char* button : {"Jump", "Fire1", "LeftShift", "Interact", "Reload", "Crouch", "Weapon1", "Weapon5",
                               "Heal", "Pause", "Zoom"})
        EXPECT_TRUE(input->Bindings().controls.buttons.count(button)) << button;
    EXPECT_TRUE(input->Bindings().fire.axes.count("Jump"));
}

TEST(InputWithoutSystem, ReadsNeutral) {
    // No input system is added. Reads must then give neutral values without logging, while a
    // scripted press answers with a reason for its refusal.
    Runtime runtime;
    CaptureSink log;
    runtime.Frame(kFrame);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_EQ(Input::Fire().GetAxis("Jump"), 0.0f);
    EXPECT_FALSE(Input::PressButton("Jump").empty());
    EXPECT_EQ(log.Lines().size(), 0u);
}

// With slow frames a person's clicks can fall one per frame, each down and up between two frames:
// every click must still read as a press and a release, never as one long hold.
TEST_F(InputTest, QuickClicksInEveryFrameEachPressAndRelease) {
    DeviceState& d = input->Devices();
    struct Case {
        const char* what;
        Key key;
        // Plain function pointers are enough, since the lambdas in the table capture nothing. They
        // let one loop test the pointer and a bound button alike.
        bool (*down)();
        bool (*up)();
    };
    const Case cases[] = {
        {"the canvas pointer", Key::MouseLeft, [] { return Input::PointerDown(); }, [] { return Input::PointerUp(); }},
        {"a bound button", Key::E, [] { return Input::GetButtonDown("Interact"); },
         [] { return Input::GetButtonUp("Interact"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int downs = 0, ups = 0;
        for (int click = 0; click < 3; ++click) {
            // Down and up both happen before the frame, so the key is already up when the frame
            // looks at it. The click survives only if the changes themselves are remembered.
            d.SetKey(c.key, true);
            d.SetKey(c.key, false);
            Frames(1);
            downs += c.down() ? 1 : 0;
            ups += c.up() ? 1 : 0;
        }
        // A release may be reported in a later frame than its press, so three quiet frames collect
        // what is still to come before the totals are compared.
        for (int i = 0; i < 3; ++i) {
            Frames(1);
            downs += c.down() ? 1 : 0;
            ups += c.up() ? 1 : 0;
        }
        EXPECT_EQ(downs, 3);
        EXPECT_EQ(ups, 3);

        // Let go and pressed again between two frames while held: a release, then a fresh press.
        d.SetKey(c.key, true);
        Frames(1);
        // The key is down both before and after this pair, so comparing its state from frame to
        // frame would show no change.
        d.SetKey(c.key, false);
        d.SetKey(c.key, true);
        Frames(1);
        // The release takes this frame and the new press the next one, so the reader sees them one
        // after the other.
        EXPECT_TRUE(c.up());
        Frames(1);
        EXPECT_TRUE(c.down());
        Frames(1);
        EXPECT_FALSE(c.down()) << "a key still held goes down once";
        d.SetKey(c.key, false);
        // Lets the release pass through, so the next case starts with nothing pending.
        Frames(2);
    }
}

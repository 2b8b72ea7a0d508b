// Who gets the pointer (the canvas or the look), and the touch-only, key-hint and desktop layouts.
#include "UiFixture.h"

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/ui/DesktopLayout.h"
#include "engine/ui/InputPreferences.h"
#include "engine/ui/KeyHint.h"
#include "engine/ui/TouchOnly.h"

namespace {

using engine::Vec2;

// Adds to the UI fixture the competition between play, which asks for mouse look, and the canvas,
// which needs a free pointer to press buttons.
class PointerTest : public test::UiTest {
protected:
    // Frames in which play asks for mouse look.
    void Playing(int n) {
        for (int i = 0; i < n; ++i) {
            // Asked again before each frame, as play does, so a panel has to win against a
            // standing request and not a single one.
            input->RequestPointerCapture();
            Frames(1);
        }
    }
    // A press and release at a point while play keeps asking for mouse look.
    void TapWhilePlaying(Vec2 at) {
        input->Devices().pointer = at;
        input->Devices().SetKey(engine::Key::MouseLeft, true);
        // Press and release fall in separate frames, so the canvas sees both changes; setting and
        // clearing the key within one frame would hide the press.
        Playing(1);
        input->Devices().SetKey(engine::Key::MouseLeft, false);
        Playing(1);
    }
};

TEST_F(PointerTest, APanelWithButtonsFreesThePointerAndPlayControlsDoNot) {
    engine::Canvas* controls = MakeCanvas("Controls", 5);
    // Without this, the Reload button would free the pointer just as the pause panel does.
    controls->SetFreesPointer(false);
    MakeButton(controls->Object(), "Reload", {10, 10}, {100, 50});
    engine::Canvas* panels = MakeCanvas("Panels", 10);
    engine::SceneObject* pause = MakeRect(panels->Object(), "Pause", {0, 0}, {1280, 720});
    MakeButton(*pause, "Resume", {500, 300}, {200, 60});
    pause->SetActive(false);

    Playing(3);
    EXPECT_TRUE(input->PointerCaptured()) << "the play tiles answer keys; they do not free the pointer";
    // The middle of Reload: 10 + 100/2 and 10 + 50/2. The miss is therefore due to the capture and
    // not to the position.
    TapWhilePlaying({60, 35});
    EXPECT_TRUE(probe->calls.empty()) << "a captured pointer presses nothing on the canvas";

    pause->SetActive(true);
    Playing(2);
    EXPECT_FALSE(input->PointerCaptured()) << "a panel with a button frees it even while play asks";
    // The middle of Resume: 500 + 200/2 and 300 + 60/2.
    TapWhilePlaying({600, 330});
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Hit"});

    // A panel whose buttons are all locked (or gone) does not hold the pointer.
    pause->GetComponentInChildren<engine::Button>()->SetInteractable(false);
    // The panel is still active here; only the lack of a usable button hands the pointer back to
    // play.
    Playing(2);
    EXPECT_TRUE(input->PointerCaptured());
}

TEST_F(PointerTest, TouchWidgetsAppearWithTheFirstTouchAndKeyHintsAndDesktopLayoutsGo) {
    engine::Canvas* controls = MakeCanvas("Controls");
    engine::SceneObject* stick = MakeRect(controls->Object(), "Stick", {0, 0}, {200, 200});
    stick->AddComponent<engine::TouchOnly>();
    engine::SceneObject* tile = MakeRect(controls->Object(), "Reload", {1000, 600}, {120, 64});
    auto* desk = tile->AddComponent<engine::DesktopLayout>();
    // The desktop values differ from the tile's own rectangle in size, anchor and position, so the
    // checks can tell which layout is in force.
    desk->anchorMin = desk->anchorMax = {0, 1};
    desk->anchoredPosition = {20, -20};
    desk->size = {110, 48};
    desk->pivot = {0, 1};
    engine::SceneObject* hint = MakeRect(*tile, "Hint", {0, 0}, {40, 20});
    // Turns the rule round: this object shows until touch is seen and hides afterwards.
    hint->AddComponent<engine::TouchOnly>()->withTouch = false;
    auto* text = hint->AddComponent<engine::Text>();
    // The hint names a button rather than a key and writes the key bound to it into the Text on
    // the same object.
    hint->AddComponent<engine::KeyHint>()->button = "Pause";
    Frames(2);
    EXPECT_FALSE(stick->ActiveSelf()) << "no touch yet: a desktop";
    EXPECT_TRUE(hint->ActiveSelf());
    EXPECT_EQ(text->GetText(), "Esc");
    // The desktop values are applied to the tile's existing RectLayout, so this pointer can be
    // used again after the switch to touch.
    auto* rect = tile->GetComponent<engine::RectLayout>();
    EXPECT_EQ(rect->Size(), Vec2(110, 48));
    EXPECT_EQ(rect->AnchorMin(), Vec2(0, 1));

    // Rebinding shows in the hint.
    ASSERT_TRUE(input->ApplySettings(nlohmann::ordered_json::parse(R"({"buttons": {"Pause": ["P", "GamepadStart"]}})")));
    Frames(1);
    // Two inputs are bound to Pause, and the hint shows the keyboard one.
    EXPECT_EQ(text->GetText(), "P");

    input->SetTouchSeen(true);
    Frames(2);
    EXPECT_TRUE(stick->ActiveSelf());
    EXPECT_FALSE(hint->ActiveSelf());
    EXPECT_EQ(rect->Size(), Vec2(120, 64)) << "the content's touch layout is back";
    EXPECT_EQ(rect->AnchoredPosition(), Vec2(1000, 600));
}

TEST_F(PointerTest, APanelSetsHoldOrToggleInvertYAndDeadZonesThroughBoundMethods) {
    auto* prefs = runtime.GetWorld().CreateObject("Settings")->AddComponent<engine::InputPreferences>();
    EXPECT_TRUE(prefs->crouchToggle);
    EXPECT_TRUE(prefs->aimToggle);
    // Panel bindings find methods by name through this record, so the setters must be described
    // there as well as exist in C++.
    const engine::RecordInfo* r = engine::FieldsOf(*prefs);
    ASSERT_NE(r, nullptr);
    for (const char* m : {"SetCrouchToggle", "SetAimToggle", "SetInvertY", "SetLeftStickDeadZone", "SetRightStickDeadZone"})
        EXPECT_NE(r->FindMethod(m), nullptr) << m;
    prefs->SetCrouchToggle(false);
    prefs->SetInvertY(true);
    // Deliberately out of range; the value that reaches the input bindings is limited to 0.95.
    prefs->SetRightStickDeadZone(2.0f);
    EXPECT_FALSE(engine::Input::IsToggle("Crouch"));
    // Only crouch was changed, so Fire1, the button behind the aim preference, is still a toggle.
    EXPECT_TRUE(engine::Input::IsToggle("Fire1"));
    EXPECT_TRUE(input->InvertY());
    EXPECT_FLOAT_EQ(input->Bindings().rightDeadZone, 0.95f) << "clamped";
    // The setters update the component's own fields as well as the live input, so the two stay in
    // step.
    EXPECT_FALSE(prefs->crouchToggle);
    EXPECT_TRUE(prefs->invertY);
}

}  // namespace

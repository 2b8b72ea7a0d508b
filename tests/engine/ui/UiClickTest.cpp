/*
 * Clicks buttons in three ways, by a direct Ui::Click, by a simulated pointer and by a named key,
 * and reads the outcome from the probe's list of calls. Ui::Click answers at once with a string,
 * while pointer and key input does nothing until Frames runs, so those checks follow a Frames
 * call. The list keeps growing until a test clears it, which is why the stages of one test empty
 * it in between. The last tests step tweens on images and text through time, and look up the
 * canvas types' fields by name.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiTweens.h"

using namespace engine;
using test::UiTest;

// MakeButton has already bound Hit, so the binding pushed here is the second one. The listener is
// added last and must also run last, after both bindings.
TEST_F(UiTest, AClickRunsTheBoundMethodsInOrderThenTheCodeListeners) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton(canvas->Object(), "Btn", {0, 0}, {100, 100});
    Binding say;
    say.target = &probe->Object();
    say.component = "UiProbe";
    say.method = "Say";
    say.arg = std::string("hello");
    b->OnClickBindings().push_back(say);
    b->OnClick.Add([this] { probe->calls.push_back("listener"); });

    // An empty string means the click was accepted; a refusal returns its reason instead.
    EXPECT_EQ(Ui::Click(b->Object()), "");
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit", "Say hello", "listener"}));
}

// Each case holds a function rather than a finished element, so the loop builds one element,
// clicks it and checks it before the next exists.
TEST_F(UiTest, ARefusedClickDoesNothingAndSaysWhy) {
    Canvas* canvas = MakeCanvas("Canvas");
    SceneObject* group = MakeRect(canvas->Object(), "Group", {0, 0}, {500, 500});
    const struct {
        const char* what;
        std::function<SceneObject*()> make;
        // Only a part of the message, so the wording around it may change without breaking the
        // test.
        const char* reason;
    } cases[] = {
        {"inactive", [&] {
             Button* b = MakeButton(*group, "Off", {0, 0}, {50, 50});
             b->Object().SetActive(false);
             return &b->Object();
         }, "is inactive"},
        {"inactive parent", [&] {
             SceneObject* hidden = MakeRect(*group, "HiddenGroup", {0, 0}, {50, 50});
             // The button itself stays active; its parent alone causes the refusal.
             Button* b = MakeButton(*hidden, "Inner", {0, 0}, {50, 50});
             hidden->SetActive(false);
             return &b->Object();
         }, "is inactive"},
        {"no button", [&] { return MakeRect(*group, "Plain", {0, 0}, {50, 50}); }, "has no Button"},
        {"disabled button", [&] {
             Button* b = MakeButton(*group, "Disabled", {0, 0}, {50, 50});
             b->SetEnabled(false);
             return &b->Object();
         }, "is disabled"},
        {"not interactable", [&] {
             Button* b = MakeButton(*group, "Locked", {0, 0}, {50, 50});
             b->SetInteractable(false);
             return &b->Object();
         }, "is not interactable"},
        {"scaled to nothing", [&] {
             Button* b = MakeButton(*group, "Closed", {0, 0}, {50, 50});
             b->Transform().SetLocalScale(Vec3(0.0f));  // as a closing chain leaves it
             return &b->Object();
         }, "is hidden"},
        {"parent scaled to nothing", [&] {
             // The zero scale sits on the parent, so the check has to take in more than the
             // button's own scale.
             SceneObject* shut = MakeRect(*group, "Shut", {0, 0}, {50, 50});
             shut->Transform().SetLocalScale(Vec3(0.0f));
             return &MakeButton(*shut, "InShut", {0, 0}, {50, 50})->Object();
         }, "is hidden"},
        {"transparent", [&] {
             Button* b = MakeButton(*group, "Ghost", {0, 0}, {50, 50});
             b->GetComponent<Image>()->SetAlpha(0.0f);
             return &b->Object();
         }, "is hidden"},
        {"no canvas", [&] {
             // Created without a parent, so there is no canvas above it. The binding to Hit is
             // there so that a click wrongly let through would show up in the probe's calls.
             SceneObject* loose = runtime.GetWorld().CreateObject("Loose");
             Binding hit;
             hit.target = &probe->Object();
             hit.method = "Hit";
             loose->AddComponent<Button>()->OnClickBindings().push_back(hit);
             return loose;
         }, "is not on a canvas"},
        {"disabled canvas", [&] {
             Canvas* off = MakeCanvas("OffCanvas");
             Button* b = MakeButton(off->Object(), "OnOff", {0, 0}, {50, 50});
             // Both button and object stay enabled here. The reason reads the same as for a
             // disabled button, although it is the canvas that is off.
             off->SetEnabled(false);
             return &b->Object();
         }, "is disabled"},
    };
    // Opened before the loop, so the final count of zero covers the building of the elements as
    // well as the ten clicks.
    CaptureSink log;
    for (const auto& c : cases) {
        SceneObject* o = c.make();
        const std::string refusal = Ui::Click(*o);
        EXPECT_NE(refusal.find(c.reason), std::string::npos) << c.what << ": " << refusal;
        EXPECT_NE(refusal.find(o->Name()), std::string::npos) << c.what << ": names the element";
        // The list is not cleared between cases, so one stray call fails this case and each one
        // after it.
        EXPECT_TRUE(probe->calls.empty()) << c.what;
    }
    EXPECT_EQ(log.Lines().size(), 0u) << "a refusal is an answer, not a log line";
}

TEST_F(UiTest, PointerClicksOnReleaseOverTheSameInteractableButton) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton(canvas->Object(), "A", {0, 0}, {100, 100});
    Button* b = MakeButton(canvas->Object(), "B", {200, 0}, {100, 100}, "Say");
    // Gives B a call text of its own, so that the list tells which of the two buttons was clicked.
    b->OnClickBindings()[0].arg = std::string("b");

    input->Devices().pointer = {50, 50};
    input->Devices().SetKey(Key::MouseLeft, true);
    // The button is held over several frames to show that neither the press nor the holding counts
    // as a click.
    Frames(3);
    EXPECT_TRUE(probe->calls.empty()) << "nothing while held";
    input->Devices().SetKey(Key::MouseLeft, false);
    Frames(1);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Hit"});

    probe->calls.clear();
    // The press lands on A (x from 0 to 100) and the release on B (x from 200 to 300). Neither may
    // click, as the two ends differ.
    TapFromTo({50, 50}, {250, 50});  // slid off to another button
    EXPECT_TRUE(probe->calls.empty());
    Tap({250, 50});
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Say b"});

    probe->calls.clear();
    a->SetInteractable(false);
    Tap({50, 50});
    Tap({150, 50});  // between the buttons
    EXPECT_TRUE(probe->calls.empty());

    // A press shorter than a frame still clicks.
    input->Devices().pointer = {250, 50};
    // Press and release are both set before a frame runs, so the key is already up when the frame
    // looks at it. The press has to be remembered for the click to happen.
    input->Devices().SetKey(Key::MouseLeft, true);
    input->Devices().SetKey(Key::MouseLeft, false);
    Frames(2);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Say b"});
}

// Both buttons cover the same rectangle, so only their key names can tell them apart.
TEST_F(UiTest, AButtonKeyFromTheBindingsClicksIt) {
    Canvas* canvas = MakeCanvas("Canvas");
    Button* interact = MakeButton(canvas->Object(), "InteractBtn", {0, 0}, {100, 100});
    interact->SetKeyName("Interact");
    Button* reload = MakeButton(canvas->Object(), "ReloadBtn", {0, 0}, {100, 100}, "Say");
    reload->OnClickBindings()[0].arg = std::string("reload");
    reload->SetKeyName("Reload");

    Input::PressButton("Interact");
    Frames(1);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Hit"});
    Frames(1);
    EXPECT_EQ(probe->calls.size(), 1u) << "one press, one click";

    // Half a second is 30 frames at 1/60 s. The list grows from one call to two, so the held key
    // adds a single click and does not repeat.
    Input::HoldKey("E", 0.5f);  // the physical key bound to "Interact"
    Frames(30);
    EXPECT_EQ(probe->calls.size(), 2u) << "a held key clicks once";

    probe->calls.clear();
    interact->SetInteractable(false);
    // Full scale leaves the interactable flag as the only thing that stops this button.
    interact->Transform().SetLocalScale(Vec3(1.0f));
    reload->Object().SetActive(false);
    Input::PressButton("Interact");
    Input::PressButton("Reload");
    Frames(2);
    EXPECT_TRUE(probe->calls.empty());
    reload->Object().SetActive(true);
    // A new press is needed after the button returns. Exactly one call is expected, so the press
    // made while it was inactive must not be replayed.
    Input::PressButton("Reload");
    Frames(1);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"Say reload"});

    CaptureSink log;
    Button* typo = MakeButton(canvas->Object(), "Typo", {0, 0}, {10, 10});
    // No frame runs before the log is checked, so an unknown key name has to be reported inside
    // this call, with the element's path in front.
    typo->SetKeyName("Intract");
    EXPECT_TRUE(log.ContainsPrefix("Canvas/Typo: Button.key 'Intract'"));
}

TEST_F(UiTest, ImageTweensFillTintAndFadeAndDieWithTheImage) {
    Canvas* canvas = MakeCanvas("Canvas");
    SceneObject* bar = MakeRect(canvas->Object(), "Bar", {0, 0}, {200, 20});
    Image* fill = bar->AddComponent<Image>();
    fill->SetFillMethod(FillMethod::Horizontal);
    fill->SetFillAmount(1.0f);
    // Runs from 1 to 0.25 in one second. After 30 frames, half the time, the linear ease gives 1 -
    // 0.75 * 0.5 = 0.625.
    UiTweens::FillAmount(*fill, 0.25f, 1.0f).SetEase(Ease::Linear);
    SceneObject* fade = MakeRect(canvas->Object(), "Fade", {0, 0}, {1280, 720});
    Image* panel = fade->AddComponent<Image>();
    UiTweens::Fade(*panel, 0.0f, 0.5f);
    Text* label = MakeRect(canvas->Object(), "Label", {0, 0}, {10, 10})->AddComponent<Text>();
    UiTweens::Tint(*label, Color(1, 0, 0, 1), 0.5f);

    Frames(30);
    EXPECT_NEAR(fill->FillAmount(), 0.625f, 1e-3f);
    Vec2 lo, hi;
    fill->FilledPart(lo, hi);
    EXPECT_NEAR(hi.x, 0.625f, 1e-3f);
    // The fade and the tint last 0.5 s, so 30 frames take them to their end, where the target must
    // be met exactly.
    EXPECT_EQ(panel->Alpha(), 0.0f);
    EXPECT_EQ(panel->GetColor(), Color(1, 1, 1, 0)) << "fading leaves the colour alone";
    EXPECT_EQ(label->GetColor(), Color(1, 0, 0, 1));

    runtime.GetWorld().Destroy(fill);  // gone at the end of the next frame; the tween notices after
    Frames(2);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
    // The fill tween had about 30 frames left when its image was destroyed, so 40 more go past the
    // point where it would have finished.
    Frames(40);  // nothing touches the destroyed image
}

// Looks fields up by the names they are registered under, so renaming or dropping one of them in a
// type's description fails here.
TEST_F(UiTest, ContentNamesTheFieldsOfEveryCanvasType) {
    const struct {
        const char* type;
        std::vector<const char*> fields;
    } cases[] = {
        {"Canvas", {"referenceResolution", "sortOrder", "matchWidthOrHeight"}},
        {"RectLayout", {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "size"}},
        {"Image", {"color", "raycastTarget", "sprite", "overrideSprite", "fillMethod", "fillOrigin", "fillAmount"}},
        {"Text", {"color", "text", "fontSize", "alignment"}},
        {"Button", {"interactable", "onClick", "key"}},
        {"Slider", {"minValue", "maxValue", "value", "wholeNumbers", "interactable", "onValueChanged"}},
    };
    for (const auto& c : cases) {
        const ComponentType* t = TypeRegistry::Instance().Find(c.type);
        // Stops the test before the null type would be dereferenced below.
        ASSERT_NE(t, nullptr) << c.type;
        for (const char* f : c.fields) EXPECT_NE(t->info->FindField(f), nullptr) << c.type << "." << f;
    }
    const FieldInfo* onClick = TypeRegistry::Instance().Find("Button")->info->FindField("onClick");
    EXPECT_EQ(onClick->type->kind, FieldKind::Array);
    // The array's element kind is checked too: onClick has to hold bindings, not just be a list of
    // something.
    EXPECT_EQ(onClick->type->element->kind, FieldKind::Binding);
}

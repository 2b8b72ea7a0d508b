/*
 * Checks a Slider from both sides: values set in code, and values dragged with a simulated
 * pointer. Either way the value is clamped to the range, and a real change runs the bindings, with
 * the probe journalling each bound call. Dragging needs an Image on the slider's object and a
 * frame after each change to the input devices.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

using namespace engine;
using test::UiTest;

namespace {
// Leaves the argument unset, so the slider passes its new value to Volume.
Binding VolumeBinding(test::UiProbe* probe) {
    Binding b;
    b.target = &probe->Object();
    b.method = "Volume";
    return b;
}
}  // namespace

TEST_F(UiTest, SliderValueClampsAndChangesRunTheBindingsWithTheValue) {
    Canvas* canvas = MakeCanvas("Canvas");
    Slider* s = MakeRect(canvas->Object(), "Sensitivity", {100, 100}, {200, 20})->AddComponent<Slider>();
    s->SetRange(0.0f, 10.0f);
    s->OnValueChangedBindings().push_back(VolumeBinding(probe));
    Binding fixed = VolumeBinding(probe);
    fixed.arg = 1.5f;  // a binding with its own argument keeps it
    s->OnValueChangedBindings().push_back(fixed);
    std::vector<float> heard;
    s->OnValueChanged.Add([&](float v) { heard.push_back(v); });

    // The steps build on each other. 15 clamps to 10 and fires; 12 also clamps to 10, so nothing
    // changes and nothing fires. NaN becomes the minimum, 0, and fires because the value was 2.5.
    const struct {
        float set;
        float want;
        bool fires;
    } steps[] = {{15.0f, 10.0f, true}, {12.0f, 10.0f, false}, {-3.0f, 0.0f, true},
                 {2.5f, 2.5f, true},   {2.5f, 2.5f, false},   {NAN, 0.0f, true}};
    for (const auto& st : steps) {
        probe->calls.clear();
        heard.clear();
        s->SetValue(st.set);
        EXPECT_EQ(s->Value(), st.want) << st.set;
        if (st.fires) {
            // Bindings run in the order they were added; the second reports its own 1.5 whatever
            // the slider holds.
            EXPECT_EQ(probe->calls, (std::vector<std::string>{"Volume " + std::to_string(st.want), "Volume 1.500000"}));
            EXPECT_EQ(heard, std::vector<float>{st.want});
        } else {
            EXPECT_TRUE(probe->calls.empty()) << st.set;
            EXPECT_TRUE(heard.empty());
        }
    }

    s->SetWholeNumbers(true);
    // Rounds to the nearest whole number, 4, rather than cutting down to 3.
    s->SetValue(3.6f);
    EXPECT_EQ(s->Value(), 4.0f);
    s->SetRange(0.0f, 2.0f);  // shrinking the range pulls the value in, and says so
    EXPECT_EQ(s->Value(), 2.0f);
    EXPECT_EQ(heard.back(), 2.0f);

    // Content may store anything in "value"; it reads clamped.
    const FieldInfo* value = TypeRegistry::Instance().Find("Slider")->info->FindField("value");
    *static_cast<float*>(value->address(FieldBase(*s))) = -40.0f;
    // The field was written directly, past SetValue, so the clamping has to happen on reading.
    EXPECT_EQ(s->Value(), 0.0f);
    EXPECT_EQ(s->NormalizedValue(), 0.0f);
}

TEST_F(UiTest, DraggingAcrossASliderSetsItsValue) {
    Canvas* canvas = MakeCanvas("Canvas");
    Slider* s = MakeRect(canvas->Object(), "Volume", {100, 100}, {200, 20})->AddComponent<Slider>();
    s->GetComponent<RectLayout>();
    s->Object().AddComponent<Image>();  // the slider's track takes the pointer
    s->SetRange(0.0f, 10.0f);
    s->OnValueChangedBindings().push_back(VolumeBinding(probe));

    // The slider spans x from 100 to 300, so 250 is (250 - 100) / 200 = 0.75 of the way, or 7.5 in
    // a range of 0 to 10.
    input->Devices().pointer = {250, 110};  // three quarters across
    input->Devices().SetKey(Key::MouseLeft, true);
    Frames(1);
    EXPECT_NEAR(s->Value(), 7.5f, 1e-4f);
    input->Devices().pointer = {50, 300};  // dragged out past the left end: still follows, clamped
    Frames(1);
    EXPECT_EQ(s->Value(), 0.0f);
    input->Devices().SetKey(Key::MouseLeft, false);
    Frames(1);
    // The right end, which would read 10 if the slider still followed the pointer.
    input->Devices().pointer = {300, 110};
    Frames(1);
    EXPECT_EQ(s->Value(), 0.0f) << "released: no longer follows";

    s->SetInteractable(false);
    // The same spot again, this time with a full press: a locked slider ignores it and keeps 0.
    Tap({300, 110});
    EXPECT_EQ(s->Value(), 0.0f);
}

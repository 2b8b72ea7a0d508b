#pragma once
// A runtime with the input, tween and canvas layers and helpers to build canvases in code. The
// window is 1280x720 and canvases use that reference resolution, so canvas units are pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace test {

// A scene component whose bound methods the buttons and sliders call.
class UiProbe : public engine::Component {
public:
    std::vector<std::string> calls;
    void Hit() { calls.push_back("Hit"); }
    void Say(const std::string& s) { calls.push_back("Say " + s); }
    void Volume(float v) { calls.push_back("Volume " + std::to_string(v)); }
    static void Describe(engine::Describer<UiProbe>& d) {
        d.Method("Hit", &UiProbe::Hit);
        d.Method("Say", &UiProbe::Say);
        d.Method("Volume", &UiProbe::Volume);
    }
};

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        engine::RegisterUiTypes();
        engine::TypeRegistry::Instance().Register<UiProbe>("UiProbe");
        input = runtime.AddSubsystem(std::make_unique<engine::InputSystem>(engine::InputSystemDef{.loadSettings = false}));
        runtime.AddSubsystem(std::make_unique<engine::TweenSystem>());
        ui = runtime.AddSubsystem(std::make_unique<engine::UiSystem>());
        probe = runtime.GetWorld().CreateObject("Probe")->AddComponent<UiProbe>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(1.0f / 60.0f);
    }
    engine::Canvas* MakeCanvas(const char* name, int sortOrder = 0) {
        auto* c = runtime.GetWorld().CreateObject(name)->AddComponent<engine::Canvas>();
        c->SetSortOrder(sortOrder);
        return c;
    }
    // An element with its top-left corner at `min` (canvas units) and the given size.
    engine::SceneObject* MakeRect(engine::SceneObject& parent, const char* name, engine::Vec2 min, engine::Vec2 size) {
        engine::SceneObject* o = runtime.GetWorld().CreateObject(name, &parent);
        auto* r = o->AddComponent<engine::RectLayout>();
        r->SetAnchors({0, 0}, {0, 0});
        r->SetPivot({0, 0});
        r->SetAnchoredPosition(min);
        r->SetSize(size);
        return o;
    }
    // A button with an image that calls probe.Hit.
    engine::Button* MakeButton(engine::SceneObject& parent, const char* name, engine::Vec2 min, engine::Vec2 size,
                               const char* method = "Hit") {
        engine::SceneObject* o = MakeRect(parent, name, min, size);
        o->AddComponent<engine::Image>();
        auto* b = o->AddComponent<engine::Button>();
        engine::Binding bind;
        bind.target = &probe->Object();
        bind.method = method;
        b->OnClickBindings().push_back(bind);
        return b;
    }
    // A pointer press at a window point in one frame and its release in the next.
    void Tap(engine::Vec2 at) { TapFromTo(at, at); }
    void TapFromTo(engine::Vec2 down, engine::Vec2 up) {
        input->Devices().pointer = down;
        input->Devices().SetKey(engine::Key::MouseLeft, true);
        Frames(1);
        input->Devices().pointer = up;
        input->Devices().SetKey(engine::Key::MouseLeft, false);
        Frames(1);
    }

    engine::Runtime runtime;
    engine::InputSystem* input;
    engine::UiSystem* ui;
    UiProbe* probe;
};

}  // namespace test

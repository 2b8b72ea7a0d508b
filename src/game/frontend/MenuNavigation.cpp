/*
 * Turns keys, pad buttons and left-stick pushes into focus moves, presses and Back for one screen
 * or panel. OnFrame gathers the input, gives up when a key is being rebound or a higher panel is
 * active, and then carries out one action. MoveFocus rebuilds the list of usable elements on each
 * call, so the focus follows what is on screen now. SetFocus and ClearFocus work as a pair around
 * one saved colour, so a tint must be taken off before the next is put on.
 */
#include "game/frontend/MenuNavigation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiLayout.h"
#include "game/frontend/KeyRebindPanel.h"

namespace game {

namespace {
using engine::Key;

// Reads the physical input state, and counts as not down when there is no input system.
bool Down(Key k) {
    const engine::InputSystem* in = engine::InputSystem::Current();
    return in && in->Physical().Down(k);
}
bool AnyDown(std::initializer_list<Key> keys) {
    return std::any_of(keys.begin(), keys.end(), [](Key k) { return Down(k); });
}

// The bare pointer is meant for use within one MoveFocus call; the lasting focus is kept in the
// reference focused_.
struct Focusable {
    engine::Component* element;
    engine::Vec2 centre;
};

// Active, interactable, visible buttons and sliders below `root`, in reading order.
std::vector<Focusable> Candidates(engine::SceneObject& root) {
    std::vector<Focusable> out;
    const engine::Vec2 screen = engine::Input::ScreenSize();
    auto add = [&](engine::Component* c) {
        const auto quad = engine::UiLayout::QuadOf(c->Object(), screen);
        // Elements without a quad, or with an area below 1, cannot be seen and so get no focus.
        if (!quad || quad->Area() < 1.0f) return;
        const engine::Vec2 centre = (quad->corners[0] + quad->corners[2]) * 0.5f;
        out.push_back({c, centre});
    };
    // Buttons must also be free of a click refusal, so the focus skips those a click could not
    // reach. Sliders need only be active and interactable.
    for (engine::Button* b : root.GetComponentsInChildren<engine::Button>())
        if (b->IsActiveAndEnabled() && b->Interactable() && engine::Ui::ClickRefusal(b->Object()).empty()) add(b);
    for (engine::Slider* s : root.GetComponentsInChildren<engine::Slider>())
        if (s->IsActiveAndEnabled() && s->Interactable()) add(s);
    std::stable_sort(out.begin(), out.end(), [](const Focusable& a, const Focusable& b) {
        // Centres are grouped into rows of 16 units, then sorted by x within a row. Heights 100
        // and 103 both round to row 6, while 105 falls in row 7. Comparing rounded rows keeps the
        // order consistent, which a "close enough" test between pairs would not.
        const float rowA = std::round(a.centre.y / 16.0f), rowB = std::round(b.centre.y / 16.0f);
        return rowA != rowB ? rowA < rowB : a.centre.x < b.centre.x;
    });
    return out;
}

engine::Graphic* GraphicOf(engine::Component* element) {
    return element ? element->Object().GetComponent<engine::Graphic>() : nullptr;
}
}  // namespace

void MenuNavigation::Describe(engine::Describer<MenuNavigation>& d) {
    d.Field("Back", &MenuNavigation::Back);
    d.Field("Submit", &MenuNavigation::Submit);
    d.Field("Priority", &MenuNavigation::Priority);
    d.Field("FocusColor", &MenuNavigation::FocusColor);
    d.Field("FocusedPath", &MenuNavigation::FocusedPath);
    d.Method("MoveFocus", &MenuNavigation::MoveFocus);
    d.Method("PressFocused", &MenuNavigation::PressFocused);
    d.Method("GoBack", &MenuNavigation::GoBack);
}

// Remembered so that OnFrame can skip the frame in which the panel was enabled.
void MenuNavigation::OnEnable() { enabledFrame_ = engine::Time::FrameCount(); }
// Gives the focused element its own colour back, so it is not still tinted when the panel is next
// shown.
void MenuNavigation::OnDisable() { ClearFocus(); }

// Only a strictly higher Priority blocks this one. Panels that can be open together need different
// values, or both take the key.
bool MenuNavigation::OnTop() const {
    for (const MenuNavigation* other : engine::World::Current().FindObjectsOfType<MenuNavigation>())
        if (other != this && other->IsActiveAndEnabled() && other->Priority > Priority) return false;
    return true;
}

void MenuNavigation::OnFrame() {
    // The key that opened this panel must not also act in it.
    if (engine::Time::FrameCount() == enabledFrame_) return;
    // The left stick acts as the pad's cross: one step each time it is pushed past half way.
    int stickX = 0, stickY = 0;
    if (const engine::InputSystem* in = engine::InputSystem::Current()) {
        const auto& pad = in->Physical().pad;
        const float x = pad[static_cast<size_t>(engine::PadAxis::LeftX)];
        const float y = pad[static_cast<size_t>(engine::PadAxis::LeftY)];
        stickX = x > 0.5f ? 1 : x < -0.5f ? -1 : 0;
        stickY = y > 0.5f ? 1 : y < -0.5f ? -1 : 0;
    }
    // A direction counts only when it differs from the last one: x held at 0.7 gives one push, and
    // swinging straight to -0.7 gives another.
    const bool stickMoved = (stickX != 0 && stickX != stickX_) || (stickY != 0 && stickY != stickY_);
    // Each axis is judged alone, so pushing right while down is still held moves right only.
    const int pushX = stickMoved && stickX != stickX_ ? stickX : 0;
    const int pushY = stickMoved && stickY != stickY_ ? stickY : 0;
    // Stored before the early returns below, so a push made while another panel has the keys is
    // not acted on later.
    stickX_ = stickX;
    stickY_ = stickY;
    const bool back = AnyDown({Key::Escape, Key::GamepadB, Key::GamepadBack});
    const bool press = AnyDown({Key::Return, Key::GamepadA});
    const bool next = AnyDown({Key::Down, Key::Tab, Key::GamepadDPadDown}) || pushY > 0;  // pad y is down
    const bool prev = AnyDown({Key::Up, Key::GamepadDPadUp}) || pushY < 0;
    const bool right = AnyDown({Key::Right, Key::GamepadDPadRight}) || pushX > 0;
    const bool left = AnyDown({Key::Left, Key::GamepadDPadLeft}) || pushX < 0;
    if (!(back || press || next || prev || right || left)) return;
    // A key pressed to be bound must not also move the focus or close the panel.
    if (KeyRebindPanel::AnyCapturing() || !OnTop()) return;
    if (back) {
        GoBack();
        return;
    }
    if (press) {
        PressFocused();
        return;
    }
    engine::Component* f = focused_.Get();
    if (auto* s = dynamic_cast<engine::Slider*>(f); s && (left || right) && s->IsActiveAndEnabled()) {
        // A slider from 0 to 1 moves by 0.05 a press; one with whole numbers moves by 1.
        const float step = s->WholeNumbers() ? 1.0f : (s->MaxValue() - s->MinValue()) * 0.05f;
        // Set with notification, unlike the refresh code of the panels, so the slider's change
        // handler stores and applies the value.
        s->SetValue(s->Value() + (right ? step : -step));
        return;
    }
    // Away from a slider, right acts as next and left as previous.
    MoveFocus(next || right ? 1 : -1);
}

void MenuNavigation::MoveFocus(int step) {
    const std::vector<Focusable> list = Candidates(Object());
    if (list.empty()) {
        ClearFocus();
        return;
    }
    int at = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].element == focused_.Get()) at = static_cast<int>(i);
    const int n = static_cast<int>(list.size());
    // With no usable focus, next starts at the first element and previous at the last. Otherwise
    // the index wraps: of 4 elements, 3 + 1 gives 0, and 0 - 1 gives 3. The added n is needed
    // because % keeps the minus sign.
    const int to = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    SetFocus(list[static_cast<size_t>(to)].element);
}

void MenuNavigation::PressFocused() {
    engine::Component* f = focused_.Get();
    if (auto* b = dynamic_cast<engine::Button*>(f); b && b->IsActiveAndEnabled()) {
        // A refused button still ends the press here, so Return on it does not run Submit instead.
        if (engine::Ui::ClickRefusal(b->Object()).empty()) b->Press();
        return;
    }
    // Reached with nothing focused, and also with a slider or an inactive button focused.
    if (Submit.target.Get()) Submit.Invoke();
}

void MenuNavigation::GoBack() {
    if (Back.target.Get()) Back.Invoke();
}

void MenuNavigation::SetFocus(engine::Component* element) {
    if (element == focused_.Get()) return;
    // Must come before the new colour is read, as focusedColour_ holds one colour and still
    // belongs to the old element.
    ClearFocus();
    focused_ = element;
    if (engine::Graphic* g = GraphicOf(element)) {
        focusedColour_ = g->GetColor();
        g->SetColor(FocusColor);
    }
    FocusedPath = element ? element->Object().Path() : "";
}

void MenuNavigation::ClearFocus() {
    // Puts back the colour read when the focus arrived; a colour set on the element since then is
    // lost.
    if (engine::Graphic* g = GraphicOf(focused_.Get())) g->SetColor(focusedColour_);
    focused_ = nullptr;
    FocusedPath.clear();
}

}  // namespace game

/*
 * Keeps lists of the enabled canvases, keyed buttons and touch-only components, and turns each new
 * input state into button presses and slider moves. Pointer events go through HitTest, which tries
 * canvases from the top down and climbs from the graphic it hits to a handler; keys skip it and
 * use the checks in Ui. The lists, the pressed button and the dragged slider are held as Refs and
 * looked up again at each use, because a press can destroy objects.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TouchOnly.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiLayout.h"

namespace engine {

namespace {
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    // Dead entries go first. An item already listed keeps its place, which matters for canvases:
    // list order breaks ties in sort order.
    std::erase_if(list, [](const Ref<T>& r) { return !r.Get(); });
    if (std::find(list.begin(), list.end(), Ref<T>(&item)) == list.end()) list.emplace_back(&item);
}
template <class T>
void Remove(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r.Get() || r.Get() == &item; });
}
}  // namespace

UiSystem::UiSystem() {
    // Canvases and buttons enabled before the system was installed.
    if (!Runtime::Exists()) return;
    const World& world = Runtime::Current().GetWorld();
    // Later enables go through AddOnce, so a canvas or button found here isn't listed twice.
    for (Canvas* c : world.FindObjectsOfType<Canvas>())
        if (c->IsActiveAndEnabled()) canvases_.emplace_back(c);
    for (Button* b : world.FindObjectsOfType<Button>())
        if (b->IsActiveAndEnabled() && !b->KeyName().empty()) keyed_.emplace_back(b);
}

UiSystem* UiSystem::Current() { return Runtime::Exists() ? Runtime::Current().Find<UiSystem>() : nullptr; }

void UiSystem::AddCanvas(Canvas& c) { AddOnce(canvases_, c); }
void UiSystem::RemoveCanvas(Canvas& c) { Remove(canvases_, c); }
void UiSystem::AddKeyedButton(Button& b) { AddOnce(keyed_, b); }
void UiSystem::RemoveKeyedButton(Button& b) { Remove(keyed_, b); }
void UiSystem::AddTouchOnly(TouchOnly& t) { AddOnce(touchOnly_, t); }
void UiSystem::RemoveTouchOnly(TouchOnly& t) { Remove(touchOnly_, t); }

namespace {
// An active, enabled, interactable button in the subtree (inactive subtrees are skipped whole).
bool ShowsButton(const SceneObject& o) {
    // ActiveSelf is enough below the top, since the descent stops at the first inactive object;
    // the caller has already checked the canvas itself.
    if (!o.ActiveSelf()) return false;
    if (const Button* b = o.GetComponent<Button>(); b && b->Enabled() && b->Interactable()) return true;
    for (size_t i = 0; i < o.ChildCount(); ++i)
        if (ShowsButton(o.Child(i))) return true;
    return false;
}
}  // namespace

void UiSystem::EndFrame() {
    // Worked out afresh every frame, so the request lapses once no such button is showing.
    wantsFreePointer_ = false;
    for (const Ref<Canvas>& r : canvases_) {
        const Canvas* c = r.Get();
        if (c && c->IsActiveAndEnabled() && c->FreesPointer() && ShowsButton(c->Object())) {
            wantsFreePointer_ = true;
            break;
        }
    }
    if (InputSystem* input = InputSystem::Current(); input && wantsFreePointer_) input->RequestFreePointer();
}

std::vector<Canvas*> UiSystem::Canvases() const {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& r : canvases_)
        if (Canvas* c = r.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
    // The sort must be stable: canvases with equal sort order keep the order of canvases_, and
    // HitTest reads this list backwards to start at the top.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    return out;
}

UiHit UiSystem::HitTest(Vec2 screenPoint) const {
    const Vec2 screen = Input::ScreenSize();
    const std::vector<Canvas*> canvases = Canvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        // The layout works in canvas units: at a scale factor of 2, pixel (800, 600) becomes (400,
        // 300).
        SceneObject* g = UiLayout::HitTest(*canvas, screenPoint / canvas->ScaleFactor(screen), screen);
        if (!g) continue;
        UiHit hit;
        hit.graphic = g;
        hit.canvas = canvas;
        for (SceneObject* o = g; o; o = o->Parent()) {
            // Button is looked for before Slider, so on an object with both the button wins. A
            // disabled handler is passed over and the climb goes on.
            if (Button* b = o->GetComponent<Button>(); b && b->IsActiveAndEnabled()) {
                hit.button = b;
                break;
            }
            if (Slider* s = o->GetComponent<Slider>(); s && s->IsActiveAndEnabled()) {
                hit.slider = s;
                break;
            }
            // Tested after the handlers, so a Button or Slider on the canvas object itself still
            // counts.
            if (o == &canvas->Object()) break;
        }
        // Returned even with no handler found: a plain graphic blocks the canvases below it.
        return hit;
    }
    return {};
}

void UiSystem::DragSlider(Slider& s, Vec2 screenPoint) const {
    const Canvas* canvas = s.Object().GetComponentInParent<Canvas>();
    if (!canvas) return;
    const Vec2 screen = Input::ScreenSize();
    const auto quad = UiLayout::QuadOf(s.Object(), screen);
    if (!quad) return;
    const Vec2 p = screenPoint / canvas->ScaleFactor(screen);
    const Vec2 across = quad->corners[1] - quad->corners[0];
    const float len2 = glm::dot(across, across);
    // Projects the pointer onto the top edge, so rotated and mirrored sliders follow it too. With
    // corners at x 100 and 300 and the pointer at 150, that is 50 * 200 / 40000 = 0.25. Past the
    // ends the fraction falls outside 0 to 1. The length test avoids dividing by zero.
    if (len2 > 1e-6f) s.SetNormalizedValue(glm::dot(p - quad->corners[0], across) / len2);
}

void UiSystem::Input() {
    InputSystem* input = InputSystem::Current();
    // handledFrame_ starts at UINT64_MAX so that frame 0 counts as new.
    if (!input || input->UpdatedFrame() == handledFrame_) return;  // each input state once
    handledFrame_ = input->UpdatedFrame();

    // Touch controls appear with the first touch (and key hints go).
    {
        const bool touch = input->TouchSeen();
        const std::vector<Ref<TouchOnly>> list = touchOnly_;  // applying may create or destroy others
        for (const Ref<TouchOnly>& r : list)
            if (TouchOnly* t = r.Get()) t->Apply(touch);
    }

    // A captured pointer looks around: it presses nothing on the canvas.
    if (input->PointerCaptured()) {
        pressed_ = nullptr;
        dragging_ = nullptr;
    }
    const Vec2 pointer = engine::Input::PointerPosition();
    // Down is handled before up, so a press and release within one input state still click.
    if (engine::Input::PointerDown() && !input->PointerCaptured()) {
        const UiHit hit = HitTest(pointer);
        pressed_ = hit.button && hit.button->Interactable() ? hit.button : nullptr;
        dragging_ = hit.slider && hit.slider->Interactable() ? hit.slider : nullptr;
    }
    // Runs in the same pass as the press, so the slider jumps to the pointer at once.
    if (Slider* s = dragging_.Get(); s && s->IsActiveAndEnabled() && s->Interactable() && engine::Input::PointerHeld())
        DragSlider(*s, pointer);
    if (engine::Input::PointerUp()) {
        if (Button* b = pressed_.Get()) {
            // Tested again at release, because the pointer, the layout or the button's state may
            // have changed since the press.
            const UiHit hit = HitTest(pointer);
            if (hit.button == b && b->Interactable()) b->Press();
        }
        pressed_ = nullptr;
        dragging_ = nullptr;
    }

    const std::vector<Ref<Button>> keyed = keyed_;  // a click may enable or disable buttons
    for (const Ref<Button>& r : keyed) {
        Button* b = r.Get();
        if (b && engine::Input::GetButtonDown(b->KeyName()) && Ui::ClickRefusal(b->Object()).empty()) b->Press();
    }
}

}  // namespace engine

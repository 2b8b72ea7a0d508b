#pragma once
// The canvas layer of the runtime. In frame phase 1 (Subsystem::Input, registered after the
// InputSystem) it turns the pointer and the buttons' keys into clicks: a pointer press goes to the
// topmost raycast target under it on the topmost canvas, and from there to the nearest Button or
// Slider above it; a button clicks when the pointer is released over the button it went down on; a
// slider follows the pointer while it is held. While the pointer is captured for looking (see
// InputSystem) the pointer presses nothing; keys still click. At the end of every frame it asks the
// input layer for a free pointer when a canvas that frees it (Canvas::FreesPointer) shows an active,
// interactable button, so a panel, menu or skippable cinematic can always be clicked. The render layer draws the canvases in Canvases()
// order with UiLayout.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

namespace engine {

class Button;
class Canvas;
class SceneObject;
class Slider;
class TouchOnly;

struct UiHit {
    SceneObject* graphic = nullptr;  // the topmost raycast target under the point (blocks what is below)
    Canvas* canvas = nullptr;
    Button* button = nullptr;        // the handler it leads to, if any
    Slider* slider = nullptr;
};

class UiSystem final : public Subsystem {
public:
    UiSystem();
    const char* Name() const override { return "ui"; }
    void Input() override;
    void EndFrame() override;

    // The system of the current runtime, or null.
    static UiSystem* Current();

    // Live canvases in drawing order: sort order, then the order they were enabled in.
    std::vector<Canvas*> Canvases() const;
    // Window pixels (origin top-left, y down).
    UiHit HitTest(Vec2 screenPoint) const;

    // Called by the components as they are enabled and disabled.
    void AddCanvas(Canvas& c);
    void RemoveCanvas(Canvas& c);
    void AddKeyedButton(Button& b);
    void RemoveKeyedButton(Button& b);
    void AddTouchOnly(TouchOnly& t);
    void RemoveTouchOnly(TouchOnly& t);
    // A canvas that frees the pointer shows an active, interactable button (as of the last frame's end).
    bool WantsFreePointer() const { return wantsFreePointer_; }

private:
    void DragSlider(Slider& s, Vec2 screenPoint) const;

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Button>> keyed_;
    std::vector<Ref<TouchOnly>> touchOnly_;
    bool wantsFreePointer_ = false;
    Ref<Button> pressed_;
    Ref<Slider> dragging_;
    uint64_t handledFrame_ = UINT64_MAX;
};

}  // namespace engine

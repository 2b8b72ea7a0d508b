#pragma once
// What a window shows of the simulated advertising networks: the full-screen ad on screen (a dimmed
// screen, a card with the ad's kind and a countdown, and a close control) and the banners at their
// positions. Headless runs have no overlay: their ads end by themselves.
//
// As a service it sits between the input layer and the canvas, so a pointer on an ad never reaches a
// button underneath; the render system paints it over the canvas.
//
//     runtime.AddSubsystem(std::make_unique<AdOverlay>());   // after InputSystem, before UiSystem
#include <optional>
#include <vector>

#include "engine/ads/AdSimulation.h"
#include "engine/ads/BannerView.h"
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class AdsSystem;

struct UiRect {
    Vec2 min{0.0f}, max{0.0f};
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class AdOverlay final : public Subsystem {
public:
    const char* Name() const override { return "ad overlay"; }
    static AdOverlay* Current();

    AdOverlay();
    ~AdOverlay() override;

    // Layout in screen pixels (origin top-left, y down).
    static UiRect CardRect(Vec2 screen);
    static UiRect CloseRect(Vec2 screen);
    static UiRect BannerRect(const BannerState& banner, Vec2 screen);

    // One frame of pointer input; true when the ad took the pointer. A release on the close control
    // closes the ad on screen, with the outcome the network gives an ad closed at that moment.
    static bool HandlePointer(AdsSystem& ads, Vec2 screen, Vec2 pointer, bool down, bool held, bool up);
    // Paints the banners and the ad on screen over what `out` already holds.
    static void Paint(UiDrawList& out, Vec2 screen, const AdsSystem& ads);

    void Input() override;
};

}  // namespace engine

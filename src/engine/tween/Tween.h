#pragma once
// A handle to a running tween, returned by the builders in Tweens. Setters chain and may be called
// while the tween runs; on a finished, killed or empty handle they do nothing.
//
//     Tweens::LocalRotate(fg.Transform(), {0, 0, 0}, 0.4f)
//         .SetEase(Ease::OutBounce)
//         .OnComplete([this] { ShowButtons(); });
//
// Clock: tweens follow UNSCALED time by default (they play while the game is paused, as the game's
// interface expects); SetUnscaled(false) makes one follow scaled time (stops at time scale 0).
#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

namespace engine {

class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    // Seconds before it starts (same clock as the tween); the start value is read after the delay.
    Tween& SetDelay(float seconds);
    Tween& SetUnscaled(bool unscaled = true);
    // Runs once, at the end, after the end value was written; the place to start the next step of
    // a chain. Not called when the tween is killed or its target dies.
    Tween& OnComplete(std::function<void()> callback);

    // Stops the tween where it is; with `complete`, writes the end value and runs OnComplete.
    void Kill(bool complete = false);
    // Running or waiting for its delay.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

    uint32_t Index() const { return index_; }
    uint32_t Generation() const { return generation_; }

private:
    friend class TweenSystem;
    Tween(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
    uint32_t index_ = 0;  // 0: empty
    uint32_t generation_ = 0;
};

}  // namespace engine

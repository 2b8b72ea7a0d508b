#pragma once
// Owns and advances every tween, in frame phase 7 (Subsystem::Tweens). Tweens started while the
// tweens are being advanced (a chain's next step started from OnComplete) wait for the next frame.
// Cost: one Ref lookup and one write per running tween per frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSpec.h"

namespace engine {

class TweenSystem final : public Subsystem {
public:
    TweenSystem();
    ~TweenSystem() override;
    const char* Name() const override { return "tweens"; }
    void Tweens(float dt, float unscaledDt) override;

    // The system of the current runtime, or null (with an error line) when none is installed.
    static TweenSystem* Current();

    Tween Start(TweenSpec def);
    // Every tween on this target; returns how many were stopped.
    int KillTarget(Handle target, bool complete = false);
    size_t ActiveCount() const { return active_; }
    // Slots held, live or free (grows to the most tweens alive at once, plus one frame's completions).
    size_t SlotCount() const { return entries_.size() - 1; }

    // Used by Tween handles.
    void SetEase(const Tween& t, Ease ease);
    void SetDelay(const Tween& t, float seconds);
    void SetUnscaled(const Tween& t, bool unscaled);
    void SetOnComplete(const Tween& t, std::function<void()> callback);
    void Kill(const Tween& t, bool complete);
    bool IsActive(const Tween& t) const;

private:
    struct Entry {
        TweenSpec def;
        std::function<void()> onComplete;
        std::vector<Quat> path;  // ShakeRotation: waypoints, first and last the start rotation
        Vec4 from{0.0f};
        Quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
        float delay = 0.0f;
        float elapsed = 0.0f;
        uint32_t generation = 1;
        uint32_t bornInPass = 0;  // the walk it was started in (0: outside a walk)
        Ease ease = Ease::Default;
        bool unscaled = true;
        bool started = false;
        bool alive = false;
    };
    Entry* Find(const Tween& t);
    const Entry* Find(const Tween& t) const;
    void Begin(Entry& e, RefTarget& target);
    void Apply(Entry& e, RefTarget& target, float eased, bool end);
    // Marks the entry free; its slot is reused once no walk is in progress.
    void Release(uint32_t index);
    void Finish(uint32_t index, RefTarget& target);

    std::vector<Entry> entries_;  // slot 0 unused, so an empty handle never matches
    std::vector<uint32_t> free_;
    std::vector<uint32_t> freedWhileWalking_;
    size_t active_ = 0;
    uint32_t pass_ = 0;  // walks so far
    bool walking_ = false;
};

}  // namespace engine

/*
 * Drives the landing dip as a coroutine with two linear ramps, changing the offset once per frame
 * for Offset() to report.
 */
#include "game/player/JumpBob.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace game {

void JumpBob::Describe(engine::Describer<JumpBob>& d) {
    d.Field("BobDuration", &JumpBob::BobDuration);
    d.Field("BobAmount", &JumpBob::BobAmount);
}

engine::Routine JumpBob::DoBobCycle() {
    if (BobDuration <= 0.0f) co_return;
    float t = 0.0f;
    while (t < BobDuration) {
        offset_ = engine::Lerp(0.0f, BobAmount, t / BobDuration);
        t += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    }
    t = 0.0f;
    while (t < BobDuration) {
        offset_ = engine::Lerp(BobAmount, 0.0f, t / BobDuration);
        t += engine::Time::DeltaTime();
        co_await engine::NextFrame();
    }
    // The last step falls short of 0: with 0.06 s frames and the defaults it leaves 0.01.
    offset_ = 0.0f;
}

}  // namespace game

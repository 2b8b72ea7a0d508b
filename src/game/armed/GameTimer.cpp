#include "game/armed/GameTimer.h"

#include "engine/core/Log.h"
#include "game/state/NumberFormat.h"

namespace game {

void GameTimer::Describe(engine::Describer<GameTimer>& d) {
    d.Field("finalcountdown", &GameTimer::finalcountdown);
    d.Field("TimerUI", &GameTimer::TimerUI);
    d.Field("ClockTick", &GameTimer::ClockTick);
    d.Method("UpdateTimer", &GameTimer::UpdateTimer);
}

void GameTimer::OnFrame() {
    if (finalcountdown > 0.0f && !ClockTick) {
        ClockTick = true;
        StartRoutine(Wait());
    }
}

// The tick routine stops with the object; a flag left set would keep the clock stopped for good.
void GameTimer::OnDisable() { ClockTick = false; }

engine::Routine GameTimer::Wait() {
    finalcountdown -= 1.0f;
    // A clock started from a fraction reaches zero instead of passing it.
    if (finalcountdown < 0.0f) finalcountdown = 0.0f;
    UpdateTimer();
    co_await engine::Wait(1.0f);
    if (finalcountdown > 0.0f) {
        ClockTick = false;
    } else {
        finalcountdown = 0.0f;
        engine::Log::Info("Level Failed///////////////");
    }
}

void GameTimer::UpdateTimer() {
    if (engine::Text* t = TimerUI.Get()) t->SetText(NumberFormat::MinutesSeconds(finalcountdown));
}

}  // namespace game
